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

void rename_sheet(Sheet& sheet, std::string name);

void delete_sheet(Calculator& calculator, Sheet& sheet);

}  // namespace dravik::host
