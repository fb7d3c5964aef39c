#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/platform/automation_object.hpp"
#include "addin/xl/cell_id.hpp"
#include "addin/xl/shown_formula.hpp"

namespace dravik::addin {

/// A call is told its formula in any one of these forms: Excel gives it as the formula bar shows it, which in a
/// workbook of the R1C1 reference style is R1C1 text.
inline constexpr std::array<std::string_view, 8> formula_properties{
    "Formula2Local",     "FormulaLocal",     "Formula2",     "Formula",
    "Formula2R1C1Local", "FormulaR1C1Local", "Formula2R1C1", "FormulaR1C1",
};

/// These are enough for a formula's shape, which is the same in either reference style.
inline constexpr std::span<const std::string_view> shape_properties(formula_properties.data(), 4);

/// The formula bar's text in the A1 style, which a reader that needs one form takes.
inline constexpr std::span<const std::string_view> bar_property(formula_properties.data(), 1);

/// Each of the forms in which Excel reports a cell's formula.
using FormulaForms = Shown<std::vector<std::string>>;

/// Reads the formulas of a worksheet's cells through automation, each once. The object model shows a formula hidden
/// on a protected sheet as any other.
class FormulaReader {
public:
    static PlatformResult<FormulaReader> of(const AutomationObject& worksheet,
                                            std::span<const std::string_view> properties = formula_properties);

    PlatformResult<const FormulaForms*> at(const CellId& cell);

private:
    FormulaReader(AutomationObject grid, std::span<const std::string_view> properties)
        : grid_(std::move(grid)), properties_(properties) {}

    AutomationObject grid_;
    std::span<const std::string_view> properties_;
    std::map<std::pair<std::int32_t, std::int32_t>, FormulaForms> read_;
};

}  // namespace dravik::addin
