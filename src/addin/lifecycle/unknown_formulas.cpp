#include "addin/lifecycle/unknown_formulas.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/lifecycle/formula_reader.hpp"

namespace dravik::addin {
namespace {

/// Learns the formulas of the sheet's cells. Everything is looked up anew after each automation call, since Excel may
/// release a registry inside any of them.
PlatformResult<> learn_on_sheet(Workbooks& workbooks, const AutomationObject& application, const WorkbookEntry& entry,
                                SheetId sheet, const std::vector<CellId>& cells,
                                KnownFormulaProperties& formula_properties) {
    DRAVIK_TRY(const AutomationObject worksheet, find_worksheet(application, entry, sheet));
    // The formulas are learned in the formula bar's A1 text; a call that reads its own in R1C1 text, as in a workbook
    // of that reference style, is matched to one so learned by its shape.
    DRAVIK_TRY(FormulaReader formulas, FormulaReader::of(worksheet, formula_properties, formula_bar_properties));
    for (const CellId& cell : cells) {
        DRAVIK_TRY(const FormulaForms* forms, formulas.at(cell));
        WorkbookRegistry* registry = workbooks.registries().find(entry.id);
        if (!registry) continue;
        // A cell without a formula awaits the event of its edit, which forgets it, but events may be off; and a
        // formula that Excel cannot say now it never will. Either way a cell read again at every pass would cost as
        // much for ever.
        if (const std::vector<std::string>* texts = shown_text(*forms))
            registry->cells().learn_formula(cell, texts->front());
        else
            registry->cells().note_formula_unlearnable(cell);
    }
    return {};
}

}  // namespace

PlatformResult<> learn_unknown_formulas(Workbooks& workbooks, const AutomationObject& application,
                                        KnownFormulaProperties& formula_properties) {
    PlatformResult<> first_failure;
    // The entries are copied, since Excel may change the table inside any automation call.
    const std::vector<WorkbookEntry> entries(workbooks.table().entries().begin(), workbooks.table().entries().end());
    for (const WorkbookEntry& entry : entries) {
        const WorkbookRegistry* registry = workbooks.registries().find(entry.id);
        if (!registry) continue;
        std::vector<CellId> cells = registry->cells().cells_of_unknown_formula();
        for (auto first = cells.begin(); first != cells.end();) {
            const auto end = std::ranges::find_if(first, cells.end(),
                                                  [&](const CellId& cell) { return cell.sheet != first->sheet; });
            if (auto learned =
                    learn_on_sheet(workbooks, application, entry, first->sheet, {first, end}, formula_properties);
                first_failure)
                first_failure = std::move(learned);
            first = end;
        }
    }
    return first_failure;
}

}  // namespace dravik::addin
