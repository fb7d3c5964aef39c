#pragma once

#include <map>
#include <set>
#include <span>
#include <vector>

#include "addin/platform/automation_object.hpp"
#include "addin/workbooks/workbooks.hpp"

// Objects live in memory only, so the way to get them back is to have Excel calculate their cells again.
namespace dravik::addin {

/// Marks these cells, and what reads them, dirty in one call to Excel, which may calculate them before it returns. A
/// cell that is listed twice is marked once.
PlatformResult<> mark_cells_dirty(const AutomationObject& worksheet, const std::vector<CellId>& cells);

/// Marks the worksheet's whole used range dirty.
PlatformResult<> mark_sheet_dirty(const AutomationObject& worksheet);

/// Marks the worksheet's whole used range dirty where it holds a formula of ours or shows a handle.
PlatformResult<> mark_sheet_dirty_if_ours(const AutomationObject& worksheet);

/// Marks dirty the workbook's sheets that call the add-in or show a handle. A sheet that fails does not stop the
/// others; the first failure is the answer.
PlatformResult<> mark_workbook_dirty(const AutomationObject& workbook);

PlatformResult<> mark_all_workbooks_dirty(const AutomationObject& application);

/// Has Excel calculate the sheets whole, and the cells, of those whose worksheets are given. A sheet that fails does
/// not stop the others; the first failure is the answer.
PlatformResult<> recalculate(const std::map<SheetId, AutomationObject>& worksheets, const std::set<SheetId>& sheets,
                             std::span<const CellId> cells);

/// Marks dirty the cells that the registries find due for recalculation, and no others, so that no other formula is
/// calculated for their sake: one call for each sheet, found by the identity that the table records for it. A sheet
/// that fails does not stop the others; the first failure is the answer. A cell that could not be marked stays due.
PlatformResult<> mark_cells_due_for_recalculation(Workbooks& workbooks, const AutomationObject& application,
                                                  bool companion_attached);

}  // namespace dravik::addin
