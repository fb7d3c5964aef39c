/*
 * Renders a cell as text with its zero-based indices: B3 shows row 2, column 1.
 */
#include "addin/xl/cell_id.hpp"

#include "dravik/core/format.hpp"

namespace dravik::addin {

std::string to_string(const CellId& cell) {
    return formatted("CellId {{ sheet: {}, row: {}, column: {} }}", cell.sheet, cell.row, cell.column);
}

}  // namespace dravik::addin
