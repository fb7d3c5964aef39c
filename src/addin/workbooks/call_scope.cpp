#include "addin/workbooks/call_scope.hpp"

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "addin/workbooks/sheet_name.hpp"
#include "addin/xl/calling_cell.hpp"

namespace dravik::addin {

CallScope::CallScope(Workbooks& workbooks, const FunctionNames& function) : workbooks_(workbooks) {
    if (workbooks.in_call()) return;
    auto caller = calling_cell();
    if (!caller) return;
    const auto name = SheetName::parse(caller->qualified_sheet_name);
    if (!name) return;

    const WorkbookId workbook = record_caller_sheet(*name, caller->cell.sheet);
    WorkbookRegistry& registry = workbooks.registries().workbook(workbook);
    WorksheetObserver& observer = workbooks.observer();
    const CommitRule rule = observer.sweeps_registries() ? CommitRule::Accumulate : CommitRule::Replace;
    // A formula hidden on a protected sheet is not read, yet may be known to have been replaced since the last call.
    const bool differs = caller->formula && registry.cells().cell_formula_differs(caller->cell, *caller->formula);
    const bool replaced_unheard = registry.cells().formula_replaced_unheard(caller->cell);
    if (differs || replaced_unheard) observer.on_formula_replaced(caller->cell);
    // A call that repeats what its cell's last call did, with the formula known at the place, or as Excel rewrites it,
    // tells nothing that the pass has not seen; any other may come from a cell that a macro moved there unheard.
    tells_of_a_change_ = !caller->formula || replaced_unheard ||
                         (differs && !registry.cells().cell_formula_rewritten_as(caller->cell, *caller->formula));
    // The sheet's entry is made here, where a call that cannot have one fails before it begins: the call's end
    // must not fail.
    std::set<std::pair<WorkbookId, SheetId>> called{{workbook, caller->cell.sheet}};
    called_sheet_ = called.extract(called.begin());
    ++workbooks.calls_begun_;
    const Workbooks::Caller this_caller{workbook, caller->cell};
    const bool follows_own_call = std::exchange(workbooks.last_caller_, this_caller) == this_caller;
    if (registry.begin_call(caller->cell, std::move(caller->formula), function, rule, &cells_, follows_own_call))
        observer.on_evaluation_begun(caller->cell);
    workbooks.calling_registry_ = &registry;
    entered_ = true;
}

WorkbookId CallScope::record_caller_sheet(const SheetName& name, SheetId sheet) {
    const std::optional<std::string> recorded = workbooks_.table().sheet_name(sheet);
    const WorkbookId workbook = workbooks_.table().workbook_for_caller(name, sheet);
    // Excel announces no rename, and a call from the sheet may be the first that tells of one.
    if (recorded && *recorded != name.sheet)
        workbooks_.registries().workbook(workbook).cells().note_sheet_renamed(sheet);
    return workbook;
}

CallScope::~CallScope() {
    try {
        exit(false);
    } catch (...) {
        // The call is failing already, and the scope is closed before anything can throw.
    }
}

void CallScope::exit(bool succeeded) {
    if (!std::exchange(entered_, false)) return;
    if (!std::exchange(workbooks_.calling_registry_, nullptr)->end_call(succeeded) || tells_of_a_change_)
        workbooks_.called_unheard_.insert(std::move(called_sheet_));
    workbooks_.calls_since_told_ = true;
    workbooks_.observer().on_call_ended();
}

ShownFormula CallScope::CellsInExcel::formula(const CellId& cell) const {
    return formula_in(cell);
}

bool CallScope::CellsInExcel::has_sheet(SheetId sheet) const {
    return qualified_sheet_name(sheet).has_value();
}

std::string CallScope::CellsInExcel::reference(const CellId& cell) const {
    // The reference names the sheet as Excel names it now, or else as it was named when it last called.
    if (const auto qualified = qualified_sheet_name(cell.sheet))
        if (const auto name = SheetName::parse(*qualified)) return cell_reference(name->sheet, cell);
    return cell_reference(table_.sheet_name(cell.sheet).value_or(""), cell);
}

}  // namespace dravik::addin
