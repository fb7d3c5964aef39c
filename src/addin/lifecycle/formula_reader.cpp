/*
 * Asks Excel for a cell's formula in several forms and compares the texts with a tracked formula.
 * A reader keeps what it has read of its own sheet, while the properties that Excel turned out not
 * to know gather in `known`, which other readers can share.
 */
#include "addin/lifecycle/formula_reader.hpp"

#include <algorithm>
#include <optional>

#include "addin/registry/formula_text.hpp"

namespace dravik::addin {

bool KnownFormulaProperties::may_know(std::string_view property) const {
    return std::ranges::find(unknown_, property) == unknown_.end();
}

void KnownFormulaProperties::note_unknown(std::string_view property) {
    if (may_know(property)) unknown_.emplace_back(property);
}

bool may_hold(const std::optional<std::string>& tracked, const FormulaForms& forms) {
    // This comes before the look at `tracked`, so a cell without a formula is ruled out even when
    // the tracked formula is unknown.
    if (holds_no_formula(forms)) return false;
    const std::vector<std::string>* texts = shown_text(forms);
    if (!tracked || !texts) return true;
    const std::string shape = formula_shape(*tracked);
    return std::ranges::any_of(*texts, [&](const std::string& formula) { return formula_shape(formula) == shape; });
}

bool has_another_formula(const std::optional<std::string>& tracked, const FormulaForms& forms) {
    const std::vector<std::string>* texts = shown_text(forms);
    return tracked && texts && std::ranges::none_of(*texts, [&](const std::string& formula) {
               return formula_texts_equal(*tracked, formula);
           });
}

PlatformResult<FormulaReader> FormulaReader::of(const AutomationObject& worksheet, KnownFormulaProperties& known,
                                                std::span<const std::string_view> properties) {
    DRAVIK_TRY(AutomationObject grid, worksheet.get_object("Cells"));
    return FormulaReader(std::move(grid), known, properties);
}

PlatformResult<const FormulaForms*> FormulaReader::at(const CellId& cell) {
    const std::pair position(cell.row, cell.column);
    if (const auto found = read_.find(position); found != read_.end()) return &found->second;
    // `CellId` counts from 0 and `Item` from 1: row 0, column 2 is asked for as `Item(1, 3)`.
    DRAVIK_TRY(const AutomationObject item, grid_.get_object("Item", {cell.row + 1, cell.column + 1}));
    DRAVIK_TRY(const bool has_formula, item.get_bool("HasFormula"));
    FormulaForms forms = NoFormula();
    if (has_formula) {
        auto [texts, failure] =
            known_->ask_each(properties_, [&](std::string_view name) { return item.get_text(name); });
        // A failure returns before anything is stored, so a later call for the cell asks Excel
        // again.
        DRAVIK_TRY(forms, forms_reported(std::move(texts), failure));
    }
    // Map nodes stay put, so the pointer holds while more cells are read. A later edit does not
    // show in this reader.
    return &read_.emplace(position, std::move(forms)).first->second;
}

PlatformResult<FormulaForms> forms_reported(std::vector<std::string> texts,
                                            const std::optional<PlatformError>& failure) {
    // One text is enough: the failure of another property is then dropped.
    if (texts.empty() && failure) return Failure<PlatformError>(*failure);
    return texts.empty() ? FormulaForms(UnreadableFormula()) : FormulaForms(std::move(texts));
}

}  // namespace dravik::addin
