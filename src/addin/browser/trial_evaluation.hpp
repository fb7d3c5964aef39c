#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "addin/engine/browser_query.hpp"
#include "addin/engine/browser_records.hpp"
#include "addin/registry/workbook_registry.hpp"
#include "dravik/bootstrap/build_work.hpp"
#include "dravik/pricers/evaluation_results.hpp"

namespace dravik::addin {

/// Prices the object with the query's context, pricer and request: a trade on its own terms, or an instrument held on
/// the query's trial terms. Nothing is stored. With a bound, it refuses before anything is built when building the
/// curves that the pricer asks for, with valuing the trade's cash flows, would take more work than that.
WorksheetResult<BrowserView> trial_evaluation(WorkbookRegistry& registry, const StoredObject& object,
                                              const BrowserQuery& query,
                                              std::optional<std::size_t> max_work = std::nullopt);

/// The refusal of a view whose curves would take more work than Excel's main thread does, with the trade's cash flows
/// that it would value besides, if any.
Failure<WorksheetError> refuse_main_thread_work(const BuildWork& bootstrap, std::size_t trade_flows);

/// The table of one request, "Value", "FairRate", "Cashflows" or "Sensitivities", out of the results.
WorksheetResult<BrowserView> pricing_results_view(const EvaluationResults& results, std::string_view request);

}  // namespace dravik::addin
