#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "addin/contexts/history/selection_options.hpp"
#include "addin/registry/workbook_registry.hpp"
#include "dravik/pricers/request_item.hpp"

namespace dravik::addin {

/// Instruments or trades, each to be priced on the archived market of its own instant. Objects are given by handle.
struct HistoricalBatch {
    std::string_view store;
    std::span<const std::string> instruments;
    std::span<const std::string> timestamps;
    RequestItem request;
    std::string_view pricer;
    /// Empty for none.
    std::string_view fixings;
    SelectionOptions selection;
};

/// One number for each instrument, in their order. The markets are built one at a time, each once, the earliest first:
/// so the row that a failure to price names need not be the first bad one.
WorksheetResult<std::vector<double>> evaluate_from_snapshots(WorkbookRegistry& registry, const HistoricalBatch& batch);

}  // namespace dravik::addin
