#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

/// Bands of one axis in several areas, as `Range("3:3,7:7")` gives them, in order. Fails when two overlap, for Excel
/// does not insert or delete an overlapping selection.
Result<std::vector<Band>> ordered_bands(std::vector<Band> bands);

/// Inserts before each of the ordered bands, where it lies before the change, as many lines as it holds, at once: what
/// lay between two bands moves by the lines inserted before it. Fails, leaving the sheet as it was, when that would
/// push a cell off the sheet.
Result<> insert_bands(Calculator& calculator, Sheet& sheet, std::span<const Band> ordered);

/// Deletes the ordered bands, each where it lies before the change, at once.
void delete_bands(Calculator& calculator, Sheet& sheet, std::span<const Band> ordered);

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
