/*
 * Collects result cells in one flat vector, row after row, and shapes them into an array value at
 * the end. Tables and single columns share the same shaping step.
 */
#include "addin/xl/result_table.hpp"

#include "addin/xl/readers.hpp"
#include "dravik/core/fault.hpp"

namespace dravik::addin {
namespace {

EngineValue shaped(std::vector<EngineValue> cells, std::size_t columns, bool transpose) {
    if (cells.empty()) return EngineValue::Blank{};
    // The cell count must be a multiple of the width, which add_row ensures for tables.
    const std::size_t rows = cells.size() / columns;
    if (!transpose) return EngineValue::Array{rows, columns, std::move(cells)};

    EngineValue::Array transposed{.rows = columns, .columns = rows};
    transposed.values.reserve(cells.size());
    // Reading down each column turns 1 2 3 / 4 5 6 into 1 4 / 2 5 / 3 6.
    for (std::size_t column = 0; column < columns; ++column)
        for (std::size_t row = 0; row < rows; ++row)
            transposed.values.push_back(std::move(cells[row * columns + column]));
    return transposed;
}

}  // namespace

WorksheetResult<TableLayoutFlags> read_table_layout(const Call& call) {
    TableLayoutFlags layout;
    DRAVIK_TRY(layout.transpose, read_flag_or(call["transpose"], layout.transpose));
    if (call.has("headers")) {
        DRAVIK_TRY(layout.headers, read_flag_or(call["headers"], layout.headers));
    }
    return layout;
}

void ResultTable::add_row(std::initializer_list<EngineValue> row) {
    ensure(row.size() == columns_, "a table's rows are of one width");
    cells_.insert(cells_.end(), row);
}

EngineValue ResultTable::spill(TableLayoutFlags layout) && {
    // The header is the first columns_ cells only while the cells lie row by row. A table with
    // nothing but its header becomes an empty cell.
    if (!layout.headers) cells_.erase(cells_.begin(), cells_.begin() + columns_);
    return shaped(std::move(cells_), columns_, layout.transpose);
}

EngineValue spill_column(std::vector<EngineValue> values, bool transpose) {
    return shaped(std::move(values), 1, transpose);
}

}  // namespace dravik::addin
