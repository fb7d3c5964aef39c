#include "addin/lifecycle/formula_reader.hpp"

namespace dravik::addin {

PlatformResult<FormulaReader> FormulaReader::of(const AutomationObject& worksheet,
                                                std::span<const std::string_view> properties) {
    DRAVIK_TRY(AutomationObject grid, worksheet.get_object("Cells"));
    return FormulaReader(std::move(grid), properties);
}

PlatformResult<const FormulaForms*> FormulaReader::at(const CellId& cell) {
    const std::pair position(cell.row, cell.column);
    if (const auto found = read_.find(position); found != read_.end()) return &found->second;
    DRAVIK_TRY(const AutomationObject item, grid_.get_object("Item", {cell.row + 1, cell.column + 1}));
    DRAVIK_TRY(const bool has_formula, item.get_bool("HasFormula"));
    FormulaForms forms = NoFormula();
    if (has_formula) {
        std::vector<std::string> texts;
        for (const std::string_view property : properties_)
            if (auto formula = item.get_text(property)) texts.push_back(*std::move(formula));
        forms = texts.empty() ? FormulaForms(UnreadableFormula()) : FormulaForms(std::move(texts));
    }
    return &read_.emplace(position, std::move(forms)).first->second;
}

}  // namespace dravik::addin
