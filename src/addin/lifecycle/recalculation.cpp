#include "addin/lifecycle/recalculation.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/registry/cell_area.hpp"
#include "addin/registry/object_handle.hpp"
#include "addin/workbooks/sheet_name.hpp"

// The markings that have Excel calculate the add-in's cells again: of every sheet that calls the add-in or shows a
// handle, and of only the cells that are due, as few rectangles in as few addresses and unions as Excel takes.
namespace dravik::addin {
namespace {

constexpr std::int32_t xl_formulas = -4123;
constexpr std::int32_t xl_values = -4163;
constexpr std::int32_t xl_part = 2;
constexpr std::int32_t xl_by_rows = 1;
constexpr std::int32_t xl_next = 1;

/// Whether the text occurs, in any case, anywhere in the formulas or the values of the range's cells, as `look_in`
/// says.
PlatformResult<bool> range_find(const AutomationObject& range, std::string_view text, std::int32_t look_in) {
    constexpr automation::Omitted after;
    constexpr automation::Omitted match_byte;
    constexpr bool match_case = false;
    constexpr bool search_format = false;
    DRAVIK_TRY(const automation::Value found,
               range.call("Find", {std::string(text), after, look_in, xl_part, xl_by_rows, xl_next, match_case,
                                   match_byte, search_format}));
    return AutomationObject::from(found).has_value();
}

// The longest address that a worksheet's Range reads, and the most ranges that one call of Union takes.
constexpr std::size_t longest_address = 255;
constexpr std::size_t most_united = 30;

/// The same cells as few rectangles: the runs down each column, and then runs of the same rows side by side.
std::vector<CellArea> areas_of_cells(std::vector<CellId> cells) {
    std::ranges::sort(cells, {}, [](const CellId& cell) { return std::pair(cell.column, cell.row); });
    std::vector<CellArea> runs;
    for (const CellId& cell : cells) {
        CellArea* last = runs.empty() ? nullptr : &runs.back();
        if (last && last->first_column == cell.column && last->end_row >= cell.row) {
            last->end_row = std::max(last->end_row, cell.row + 1);
        } else {
            runs.push_back({cell.row, cell.column, cell.row + 1, cell.column + 1});
        }
    }
    std::ranges::sort(runs, {},
                      [](const CellArea& run) { return std::tuple(run.first_row, run.end_row, run.first_column); });
    std::vector<CellArea> areas;
    for (const CellArea& run : runs) {
        CellArea* last = areas.empty() ? nullptr : &areas.back();
        if (last && last->first_row == run.first_row && last->end_row == run.end_row &&
            last->end_column == run.first_column) {
            last->end_column = run.end_column;
        } else {
            areas.push_back(run);
        }
    }
    return areas;
}

/// The areas as the ranges of a few addresses, each as long as Excel takes.
PlatformResult<std::vector<AutomationObject>> ranges_of(const AutomationObject& worksheet,
                                                        const std::vector<CellArea>& areas) {
    std::vector<std::string> addresses;
    for (const CellArea& area : areas) {
        const std::string address = address_of(area);
        if (addresses.empty() || addresses.back().size() + 1 + address.size() > longest_address)
            addresses.push_back(address);
        else
            addresses.back().append(",").append(address);
    }
    std::vector<AutomationObject> ranges;
    for (const std::string& address : addresses) {
        DRAVIK_TRY(AutomationObject range, worksheet.get_object("Range", {address}));
        ranges.push_back(std::move(range));
    }
    return ranges;
}

/// One range of all of them, which must be of one sheet.
PlatformResult<AutomationObject> union_of(const AutomationObject& application, std::vector<AutomationObject> ranges) {
    AutomationObject united = ranges.front();
    for (std::size_t next = 1; next < ranges.size();) {
        std::vector<automation::Value> arguments{united.as_argument()};
        for (; next < ranges.size() && arguments.size() < most_united; ++next)
            arguments.push_back(ranges[next].as_argument());
        DRAVIK_TRY(united, application.call_with("Union", arguments).and_then(AutomationObject::from));
    }
    return united;
}

template <class Mark>
PlatformResult<> mark_each(const AutomationObject& owner, std::string_view collection, const Mark& mark) {
    DRAVIK_TRY(const auto items, items_of(owner, collection));
    PlatformResult<> first_failure;
    for (const auto& item : items)
        if (auto marked = item.and_then(mark); first_failure) first_failure = std::move(marked);
    return first_failure;
}

/// Marks the sheet's due cells dirty, looking everything up anew, since Excel may release a registry, or change the
/// table, inside any automation call, and may calculate a marked cell before the call returns: a name that one takes
/// there makes due the cells that were refused it on the next sheet.
PlatformResult<> mark_sheet_due(Workbooks& workbooks, const AutomationObject& application, const SheetKey& key,
                                bool companion_attached) {
    const auto entries = workbooks.table().entries();
    const auto entry = std::ranges::find(entries, key.workbook, &WorkbookEntry::id);
    if (entry == entries.end()) return {};
    const WorkbookEntry workbook = *entry;
    DRAVIK_TRY(const AutomationObject worksheet, find_worksheet(application, workbook, key.sheet));
    const WorkbookRegistry* registry = workbooks.registries().find(key.workbook);
    if (!registry) return {};
    const std::vector<CellId> cells = registry->cells_due_for_recalculation(key.sheet, companion_attached);
    const std::uint64_t calls_before = registry->cells().calls_begun();
    DRAVIK_CHECK(mark_cells_dirty(worksheet, cells));
    if (WorkbookRegistry* marked = workbooks.registries().find(key.workbook))
        marked->note_marked_for_recalculation(cells, calls_before);
    return {};
}

/// The cells grouped by their sheets, since Excel marks cells dirty through the worksheet that holds them.
std::map<SheetId, std::vector<CellId>> by_sheet(std::span<const CellId> cells) {
    std::map<SheetId, std::vector<CellId>> sheets;
    for (const CellId& cell : cells)
        sheets[cell.sheet].push_back(cell);
    return sheets;
}

}  // namespace

PlatformResult<> mark_cells_dirty(const AutomationObject& worksheet, const std::vector<CellId>& cells) {
    if (cells.empty()) return {};
    DRAVIK_TRY(std::vector<AutomationObject> ranges, ranges_of(worksheet, areas_of_cells(cells)));
    DRAVIK_TRY(const AutomationObject application, worksheet.get_object("Application"));
    // One call, so that Excel, calculating automatically, calculates the sheet once rather than for each range.
    DRAVIK_TRY(const AutomationObject cells_range, union_of(application, std::move(ranges)));
    DRAVIK_CHECK(cells_range.call("Dirty"));
    return {};
}

PlatformResult<> mark_sheet_dirty(const AutomationObject& worksheet) {
    DRAVIK_TRY(const AutomationObject used, worksheet.get_object("UsedRange"));
    DRAVIK_CHECK(used.call("Dirty"));
    return {};
}

PlatformResult<> mark_sheet_dirty_if_ours(const AutomationObject& worksheet) {
    DRAVIK_TRY(const AutomationObject used, worksheet.get_object("UsedRange"));
    DRAVIK_TRY(bool ours, range_find(used, "VJ.", xl_formulas));
    if (!ours) {
        DRAVIK_TRY(ours, range_find(used, object_handle_prefix, xl_values));
    }
    if (ours) DRAVIK_CHECK(used.call("Dirty"));
    return {};
}

PlatformResult<> mark_workbook_dirty(const AutomationObject& workbook) {
    return mark_each(workbook, "Worksheets", mark_sheet_dirty_if_ours);
}

PlatformResult<> mark_all_workbooks_dirty(const AutomationObject& application) {
    return mark_each(application, "Workbooks", mark_workbook_dirty);
}

PlatformResult<> mark_cells_due_for_recalculation(Workbooks& workbooks, const AutomationObject& application,
                                                  bool companion_attached) {
    PlatformResult<> first_failure;
    for (const WorkbookId id : workbooks.registries().workbooks_due_for_recalculation(companion_attached)) {
        const WorkbookRegistry* registry = workbooks.registries().find(id);
        const std::vector<SheetId> sheets =
            registry ? registry->sheets_due_for_recalculation(companion_attached) : std::vector<SheetId>();
        for (const SheetId sheet : sheets)
            if (auto marked = mark_sheet_due(workbooks, application, {id, sheet}, companion_attached); first_failure)
                first_failure = std::move(marked);
    }
    return first_failure;
}

PlatformResult<> recalculate(const std::map<SheetId, AutomationObject>& worksheets, const std::set<SheetId>& sheets,
                             std::span<const CellId> cells) {
    PlatformResult<> first_failure;
    const auto note = [&](PlatformResult<> marked) {
        if (first_failure) first_failure = std::move(marked);
    };
    for (const SheetId sheet : sheets)
        if (const auto worksheet = worksheets.find(sheet); worksheet != worksheets.end())
            note(mark_sheet_dirty(worksheet->second));
    for (const auto& [sheet, places] : by_sheet(cells))
        if (const auto worksheet = worksheets.find(sheet); worksheet != worksheets.end())
            note(mark_cells_dirty(worksheet->second, places));
    return first_failure;
}

}  // namespace dravik::addin
