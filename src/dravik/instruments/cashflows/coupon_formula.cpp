/*
 * Builds, checks, evaluates, compares and prints coupon payoffs held as immutable expression
 * trees. A formula is a pointer to a node that holds a constant or an operation on two further
 * formulas, and a null pointer stands for the index. The methods ask `as_constant` and
 * `as_operation` in turn and, when both answer null, treat the formula as the index.
 */
#include "dravik/instruments/cashflows/coupon_formula.hpp"

#include <bit>
#include <cmath>
#include <concepts>
#include <utility>
#include <variant>

#include "dravik/core/diagnostic_text.hpp"
#include "dravik/core/fault.hpp"

namespace dravik {
namespace {

/// `max` and `min` answer their right operand when either is NaN.
template <Number N>
bool is_passed_over(const N& right) {
    // False for every `Real`, so the operators then go straight to `max` and `min`.
    return std::same_as<N, double> && std::isnan(value_of(right));
}

}  // namespace

struct CouponFormula::Operation {
    FormulaOperator kind;
    CouponFormula left;
    CouponFormula right;

    bool operator==(const Operation&) const = default;
};

// Nodes are created const and never altered, which lets copies of a formula share them.
struct CouponFormula::Node {
    std::variant<double, Operation> content;
};

CouponFormula CouponFormula::constant(double value) {
    return CouponFormula(std::make_shared<const Node>(Node{value}));
}

CouponFormula CouponFormula::apply(FormulaOperator operation, CouponFormula left, CouponFormula right) {
    return CouponFormula(std::make_shared<const Node>(Node{Operation{operation, std::move(left), std::move(right)}}));
}

// The cap is applied first and the floor around it. With a floor of 0.01 and a cap of 0.03, an
// index of 0.05 gives min 0.03, then max 0.03. `has_floor_above_cap` matches this exact nesting,
// so the two must change together.
CouponFormula CouponFormula::bounded_index(std::optional<double> floor, std::optional<double> cap) {
    CouponFormula formula = index();
    if (cap) formula = apply(FormulaOperator::Min, formula, constant(*cap));
    if (floor) formula = apply(FormulaOperator::Max, formula, constant(*floor));
    return formula;
}

const double* CouponFormula::as_constant() const {
    return node_ ? std::get_if<double>(&node_->content) : nullptr;
}

const CouponFormula::Operation* CouponFormula::as_operation() const {
    return node_ ? std::get_if<Operation>(&node_->content) : nullptr;
}

// Answers false for any other shape, including a floor or a cap alone.
bool CouponFormula::has_floor_above_cap() const {
    const Operation* floored = as_operation();
    if (!floored || floored->kind != FormulaOperator::Max) return false;
    const Operation* capped = floored->left.as_operation();
    if (!capped || capped->kind != FormulaOperator::Min) return false;
    const double* floor = floored->right.as_constant();
    const double* cap = capped->right.as_constant();
    return floor && cap && *floor > *cap;
}

Result<> CouponFormula::validate() const {
    if (has_floor_above_cap()) return fail::invalid_value("Coupon floor cannot exceed cap");
    if (const double* value = as_constant(); value && !std::isfinite(*value))
        return fail::invalid_value("Coupon payoff bounds must be finite");
    // The recursion also finds crossed bounds and non-finite constants deep inside a larger
    // formula.
    if (const Operation* operation = as_operation()) {
        DRAVIK_CHECK(operation->left.validate());
        DRAVIK_CHECK(operation->right.validate());
    }
    return {};
}

template <Number N>
N CouponFormula::evaluate(const N& index_rate) const {
    if (const double* value = as_constant()) return N(*value);
    const Operation* operation = as_operation();
    if (!operation) return index_rate;

    const N left = operation->left.evaluate(index_rate);
    const N right = operation->right.evaluate(index_rate);
    switch (operation->kind) {
        // If only the left is NaN, `max` answers the right, and if the right is NaN the left is
        // returned here. The result is therefore NaN only when both are.
        case FormulaOperator::Max: return is_passed_over(right) ? left : max(left, right);
        case FormulaOperator::Min: return is_passed_over(right) ? left : min(left, right);
        case FormulaOperator::Times: return left * right;
        case FormulaOperator::Plus: return left + right;
        case FormulaOperator::Minus: return left - right;
    }
    throw Fault("unknown formula operator");
}

// The template's body is visible only here, so each number type used elsewhere needs its own
// instantiation.
template double CouponFormula::evaluate(const double&) const;
template Real CouponFormula::evaluate(const Real&) const;

bool operator==(const CouponFormula& a, const CouponFormula& b) {
    // Covers two index formulas, both null, and spares shared trees a full walk.
    if (a.node_ == b.node_) return true;
    // The defaulted comparison of `Operation` comes back to this operator for each operand.
    if (a.as_operation() && b.as_operation()) return *a.as_operation() == *b.as_operation();
    // By bits, 0.0 and -0.0 differ, while a NaN equals a NaN of the same bits.
    return a.as_constant() && b.as_constant() &&
           std::bit_cast<std::uint64_t>(*a.as_constant()) == std::bit_cast<std::uint64_t>(*b.as_constant());
}

// Recurses through the operands, so a capped and floored index reads "Max(Min(Index, Const(0.03)),
// Const(0.01))".
std::string diagnostic_text(const CouponFormula& formula) {
    if (const double* value = formula.as_constant()) return diagnostic_variant("Const", {diagnostic_text(*value)});
    const CouponFormula::Operation* operation = formula.as_operation();
    if (!operation) return "Index";
    return diagnostic_variant(to_string(operation->kind),
                              {diagnostic_text(operation->left), diagnostic_text(operation->right)});
}

}  // namespace dravik
