#pragma once

#include <optional>
#include <string>

#include "addin/xl/cell_id.hpp"
#include "addin/xl/shown_formula.hpp"

namespace dravik::addin {

struct CallingCell {
    /// The top left cell, for a formula entered over a range.
    CellId cell;
    /// Workbook and sheet as Excel writes them: [Book1.xlsx]Sheet1, possibly between apostrophes.
    std::string qualified_sheet_name;
    /// None when Excel will not show it, as for a formula hidden on a protected sheet.
    std::optional<std::string> formula;
};

/// Asks Excel which cell it is calculating; none when the caller is not a cell. Main thread only.
std::optional<CallingCell> calling_cell();

/// The formula that Excel shows in a cell now. Only during a call from a cell.
ShownFormula formula_in(const CellId& cell);

/// Workbook and sheet, as for the calling cell; none when Excel cannot say. Only during a call from a cell.
std::optional<std::string> qualified_sheet_name(SheetId sheet);

}  // namespace dravik::addin
