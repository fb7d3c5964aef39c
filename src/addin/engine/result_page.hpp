#pragma once

#include <cstdint>

#include "addin/engine/browser_records.hpp"
#include "addin/xl/engine_value.hpp"

namespace dravik::addin {

struct ResultPage {
    BrowserView view;
    /// Of the whole result, without its header.
    std::uint64_t total_rows;
};

/// Some rows of a view, of a number, or of an array whose first row is its header. They count from 0.
ResultPage build_result_page(const EngineValue& value, std::uint64_t first_row, std::uint64_t row_count);

}  // namespace dravik::addin
