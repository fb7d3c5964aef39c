#pragma once

#include <string>
#include <variant>

namespace dravik::addin {

/// The cell holds a constant, or nothing.
struct NoFormula {
    bool operator==(const NoFormula&) const = default;
};

/// The cell may hold a formula that Excel will not show: one hidden on a protected sheet, or a cell that Excel cannot
/// tell about.
struct UnreadableFormula {
    bool operator==(const UnreadableFormula&) const = default;
};

/// What Excel shows of a cell's formula, in the form `Formula` that the reader asked for: one text, or each of the
/// texts that Excel reports for it.
template <class Formula>
using Shown = std::variant<Formula, NoFormula, UnreadableFormula>;

using ShownFormula = Shown<std::string>;

/// The formula, when Excel shows one.
template <class Formula>
const Formula* shown_text(const Shown<Formula>& shown) {
    return std::get_if<Formula>(&shown);
}

template <class Formula>
bool holds_no_formula(const Shown<Formula>& shown) {
    return std::holds_alternative<NoFormula>(shown);
}

template <class Formula>
bool is_unreadable(const Shown<Formula>& shown) {
    return std::holds_alternative<UnreadableFormula>(shown);
}

}  // namespace dravik::addin
