#include "addin/lifecycle/unknown_formulas.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "addin/lifecycle/excel_objects.hpp"

namespace dravik::addin {
namespace {

/// The formula bar's text in the A1 style, as a cell's call reads its own.
PlatformResult<std::optional<std::string>> formula_of(const AutomationObject& grid, const CellId& cell) {
    DRAVIK_TRY(const AutomationObject item, grid.get_object("Item", {cell.row + 1, cell.column + 1}));
    DRAVIK_TRY(const bool has_formula, item.get_bool("HasFormula"));
    if (!has_formula) return std::nullopt;
    DRAVIK_TRY(std::string formula, item.get_text("Formula2Local"));
    return formula;
}

/// Everything looked up anew after each automation call, since Excel may release a registry inside any of them.
PlatformResult<> learn_on_sheet(Workbooks& workbooks, const AutomationObject& application, const WorkbookEntry& entry,
                                SheetId sheet, const std::vector<CellId>& cells) {
    DRAVIK_TRY(const AutomationObject worksheet, find_worksheet(application, entry, sheet));
    DRAVIK_TRY(const AutomationObject grid, worksheet.get_object("Cells"));
    for (const CellId& cell : cells) {
        DRAVIK_TRY(std::optional<std::string> formula, formula_of(grid, cell));
        // A cell without a formula awaits the event of its edit, which forgets it.
        if (!formula) continue;
        if (WorkbookRegistry* registry = workbooks.registries().find(entry.id))
            registry->learn_formula(cell, *std::move(formula));
    }
    return {};
}

}  // namespace

PlatformResult<> learn_unknown_formulas(Workbooks& workbooks, const AutomationObject& application) {
    PlatformResult<> first_failure;
    // A copy, since Excel may change the table inside any automation call.
    const std::vector<WorkbookEntry> entries(workbooks.table().entries().begin(), workbooks.table().entries().end());
    for (const WorkbookEntry& entry : entries) {
        const WorkbookRegistry* registry = workbooks.registries().find(entry.id);
        if (!registry) continue;
        std::vector<CellId> cells = registry->cells_of_unknown_formula();
        for (auto first = cells.begin(); first != cells.end();) {
            const auto end = std::ranges::find_if(first, cells.end(),
                                                  [&](const CellId& cell) { return cell.sheet != first->sheet; });
            if (auto learned = learn_on_sheet(workbooks, application, entry, first->sheet, {first, end}); first_failure)
                first_failure = std::move(learned);
            first = end;
        }
    }
    return first_failure;
}

}  // namespace dravik::addin
