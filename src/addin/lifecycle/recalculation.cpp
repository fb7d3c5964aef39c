#include "addin/lifecycle/recalculation.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/registry/cell_area.hpp"
#include "addin/registry/object_handle.hpp"
#include "addin/workbooks/sheet_name.hpp"

namespace dravik::addin {
namespace {

constexpr std::int32_t xl_formulas = -4123;
constexpr std::int32_t xl_values = -4163;
constexpr std::int32_t xl_part = 2;
constexpr std::int32_t xl_by_rows = 1;
constexpr std::int32_t xl_next = 1;

/// Whether the text occurs anywhere in a cell of the range, in any case.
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

PlatformResult<> mark_dirty_if_ours(const AutomationObject& worksheet) {
    DRAVIK_TRY(const AutomationObject used, worksheet.get_object("UsedRange"));
    DRAVIK_TRY(bool ours, range_find(used, "VJ.", xl_formulas));
    if (!ours) {
        DRAVIK_TRY(ours, range_find(used, object_handle_prefix, xl_values));
    }
    if (ours) DRAVIK_CHECK(used.call("Dirty"));
    return {};
}

// Excel reads no longer address, and unites at most this many ranges in one call.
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

/// "B2" or "B2:C5", as a worksheet's Range reads it in either reference style.
std::string address_of(const CellArea& area) {
    const std::string first = cell_reference("", {.row = area.first_row, .column = area.first_column});
    if (area.end_row - area.first_row == 1 && area.end_column - area.first_column == 1) return first;
    return first + ':' + cell_reference("", {.row = area.end_row - 1, .column = area.end_column - 1});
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

PlatformResult<> mark_workbook_dirty(const AutomationObject& workbook) {
    return mark_each(workbook, "Worksheets", mark_dirty_if_ours);
}

PlatformResult<> mark_all_workbooks_dirty(const AutomationObject& application) {
    return mark_each(application, "Workbooks", mark_workbook_dirty);
}

PlatformResult<> mark_cells_due_for_recalculation(Workbooks& workbooks, const AutomationObject& application,
                                                  bool ran_without_companion) {
    const auto mark_sheet = [&](const AutomationObject& worksheet) -> PlatformResult<> {
        DRAVIK_TRY(const SheetName name, name_of_sheet(worksheet));
        // Taken before the cells are marked, since Excel may release a registry inside any automation call, and may
        // calculate a marked cell before the call returns.
        std::vector<CellId> cells;
        for (const SheetKey& key : workbooks.table().sheet_keys(name))
            if (WorkbookRegistry* registry = workbooks.registries().find(key.workbook))
                std::ranges::copy(registry->take_cells_due_for_recalculation(key.sheet, ran_without_companion),
                                  std::back_inserter(cells));
        return mark_cells_dirty(worksheet, cells);
    };
    const auto mark_workbook = [&](const AutomationObject& workbook) {
        return mark_each(workbook, "Worksheets", mark_sheet);
    };
    return mark_each(application, "Workbooks", mark_workbook);
}

}  // namespace dravik::addin
