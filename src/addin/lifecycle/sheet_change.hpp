#pragma once

#include <vector>

#include "addin/platform/automation_object.hpp"
#include "addin/registry/cell_area.hpp"
#include "addin/registry/object_registry.hpp"
#include "addin/workbooks/workbook_table.hpp"

namespace dravik::addin {

/// An edit of a worksheet, as its event tells it.
struct SheetChange {
    AutomationObject worksheet;
    AutomationObject range;
    SheetName name;
    std::vector<CellArea> areas;

    static PlatformResult<SheetChange> read(const automation::Value& sheet, const automation::Value& range);
};

/// Forgets the tracked cells in the changed range that no longer hold the formula of their last call. A change of whole
/// rows or columns may have moved any formula: then every cell of the sheet is checked, and the sheet is marked dirty.
/// Cells forgotten before a failure stay forgotten.
PlatformResult<> apply_sheet_change(ObjectRegistry& registries, const SheetKey& sheet, const SheetChange& change);

}  // namespace dravik::addin
