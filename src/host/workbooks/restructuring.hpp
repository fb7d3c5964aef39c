#pragma once

#include <cstdint>
#include <string>

#include "host/workbooks/calculator.hpp"

// Changes to a workbook's shape, which its formulas follow. A formula is recalculated only when cells that it reads
// come or go, or when it spills.
namespace dravik::host {

/// Whole rows or whole columns, counted from 0.
struct Band {
    enum class Axis { Rows, Columns };

    Axis axis;
    std::int32_t first;
    std::int32_t count;

    Area area() const;
};

/// Fails when it would push a cell off the sheet.
Result<> insert_band(Calculator& calculator, Sheet& sheet, const Band& band);

void delete_band(Calculator& calculator, Sheet& sheet, const Band& band);

/// Cut and paste: the cells of `from` go to the same places relative to `to`, and so does every reference that lies
/// within `from`; the moved formulas are recalculated. Whatever the pasted area covered is gone, and a reference that
/// lies within it becomes #REF!. Fails when the area would leave the sheet.
Result<> move_cells(Calculator& calculator, Sheet& sheet, const Area& from, Position to);

/// Fills an empty sheet of the same workbook with the cells of another, their marks and its protection. References to
/// that one, named or not, are to the copy; the copy's formulas are to be recalculated.
void copy_cells(Calculator& calculator, const Sheet& source, Sheet& copy);

void rename_sheet(Sheet& sheet, std::string name);

void delete_sheet(Calculator& calculator, Sheet& sheet);

}  // namespace dravik::host
