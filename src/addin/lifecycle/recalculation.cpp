#include "addin/lifecycle/recalculation.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/registry/object_handle.hpp"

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

template <class Mark>
PlatformResult<> mark_each(const AutomationObject& owner, std::string_view collection, const Mark& mark) {
    DRAVIK_TRY(const auto items, items_of(owner, collection));
    PlatformResult<> first_failure;
    for (const auto& item : items)
        if (auto marked = item.and_then(mark); first_failure) first_failure = std::move(marked);
    return first_failure;
}

PlatformResult<> mark_cells_dirty(const AutomationObject& worksheet, const std::vector<CellId>& cells) {
    if (cells.empty()) return {};
    DRAVIK_TRY(const AutomationObject grid, worksheet.get_object("Cells"));
    for (const CellId& cell : cells) {
        DRAVIK_TRY(const AutomationObject item, grid.get_object("Item", {cell.row + 1, cell.column + 1}));
        DRAVIK_CHECK(item.call("Dirty"));
    }
    return {};
}

}  // namespace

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
