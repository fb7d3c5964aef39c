#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

struct SheetName {
    std::string workbook;
    std::string sheet;

    /// From Excel's [Book1.xlsx]Sheet1 or '[Ann''s book.xlsx]Data 1'; none without the brackets.
    static std::optional<SheetName> parse(std::string_view text);
};

/// As Excel writes a cell of the sheet in a formula on another: Sheet1!A1, 'Rates 2025'!B2, 'A1'!C3. Without the
/// sheet's name, A1.
std::string cell_reference(std::string_view sheet, const CellId& cell);

}  // namespace dravik::addin
