#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/platform/automation_object.hpp"
#include "addin/registry/cell_area.hpp"
#include "addin/workbooks/sheet_name.hpp"
#include "addin/workbooks/workbook_table.hpp"

// Questions put to Excel's object model. Nothing here changes a workbook or the add-in's state.
namespace dravik::addin {

/// Excel is neither calculating nor waiting for the user to finish with a cell or a dialog.
bool is_idle(const AutomationObject& application);

/// The size of one of an object's collections ("Workbooks", "Rows").
PlatformResult<std::int32_t> count_of(const AutomationObject& owner, std::string_view collection);

/// The members of one of an object's collections, each as it could be read.
PlatformResult<std::vector<PlatformResult<AutomationObject>>> items_of(const AutomationObject& owner,
                                                                       std::string_view collection);

PlatformResult<OpenWorkbook> identify_workbook(const AutomationObject& workbook);
PlatformResult<SheetName> name_of_sheet(const AutomationObject& worksheet);
PlatformResult<OpenWorksheet> identify_worksheet(const AutomationObject& worksheet);
PlatformResult<std::vector<OpenWorksheet>> worksheets_of(const AutomationObject& workbook);

/// The worksheet of a sheet that the table records, by its identity or else by its name.
PlatformResult<AutomationObject> find_worksheet(const AutomationObject& application, const WorkbookEntry& workbook,
                                                SheetId sheet);
/// The worksheets of the sheets that the table records for the workbook: those that it holds, where it holds each, or
/// else each found by its identity or by its name; a sheet that is not found is left out. A held worksheet whose sheet
/// is gone fails every call.
PlatformResult<std::map<SheetId, AutomationObject>> recorded_worksheets(const AutomationObject& application,
                                                                        const WorkbookEntry& workbook);

PlatformResult<std::vector<CellArea>> areas_of(const AutomationObject& range);

/// The first cell of the range whose value is the text, whole and in any case, by rows after the cell `after`, or
/// after the range's first, and round to the start; none where no cell's is.
PlatformResult<std::optional<AutomationObject>> find_value(const AutomationObject& range, std::string_view text,
                                                           const std::optional<AutomationObject>& after = {});

/// Where a range of one cell is, counted from 0.
PlatformResult<std::pair<std::int32_t, std::int32_t>> row_and_column_of(const AutomationObject& cell);

/// The block that its used range covers, as its address tells in two calls.
PlatformResult<CellArea> used_area_of(const AutomationObject& worksheet);

/// "B2" or "B2:C5", as a worksheet's Range reads it in either reference style.
std::string address_of(const CellArea& area);

}  // namespace dravik::addin
