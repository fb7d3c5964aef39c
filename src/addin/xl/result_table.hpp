#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "addin/xl/call.hpp"
#include "addin/xl/engine_value.hpp"

namespace dravik::addin {

struct TableLayoutFlags {
    bool transpose = false;
    /// When false the first row is dropped, before transposing.
    bool headers = true;
};

/// Reads "transpose", and then "headers" if the function has that parameter.
WorksheetResult<TableLayoutFlags> read_table_layout(const Call& call);

/// A table to spill, filled row by row.
class ResultTable {
public:
    /// Every later row is as wide as this one.
    ResultTable(std::initializer_list<EngineValue> first_row) : columns_(first_row.size()), cells_(first_row) {}

    void add_row(std::initializer_list<EngineValue> row);

    /// An array, or an empty cell when no row is left.
    EngineValue spill(TableLayoutFlags layout) &&;

private:
    std::size_t columns_;
    std::vector<EngineValue> cells_;
};

/// One column without a header, or one row when transposed. An empty cell when there are no values.
EngineValue spill_column(std::vector<EngineValue> values, bool transpose);

/// The same, of texts or of anything that has a `to_string`.
template <class Items>
EngineValue spill_text_column(const Items& items, bool transpose) {
    std::vector<EngineValue> texts;
    texts.reserve(std::size(items));
    for (const auto& item : items)
        texts.emplace_back(dravik::detail::shown(item));
    return spill_column(std::move(texts), transpose);
}

}  // namespace dravik::addin
