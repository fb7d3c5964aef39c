#pragma once

#include <string>

#include "addin/xl/cell_id.hpp"
#include "addin/xl/shown_formula.hpp"

namespace dravik::addin {

/// What Excel holds now in the cells of the calling workbook. Only a call from one of its cells may ask.
class ExcelCells {
public:
    virtual ~ExcelCells() = default;

    virtual ShownFormula formula(const CellId& cell) const = 0;

    /// False once the sheet, or its workbook, is gone.
    virtual bool has_sheet(SheetId sheet) const = 0;

    /// As a formula on another sheet names the cell: Sheet1!A1, 'Rates 2025'!B2.
    virtual std::string reference(const CellId& cell) const = 0;
};

}  // namespace dravik::addin
