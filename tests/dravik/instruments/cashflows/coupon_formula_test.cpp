/*
 * Checks coupon formulas, which are expression trees over one index rate, by evaluating,
 * validating, printing and comparing them. Each valued formula runs once on a plain double and
 * once on a recorded variable, whose backward pass yields the slope. Evaluation does not validate:
 * crossed bounds still give a number there, while validate() reports them.
 */
#include "dravik/instruments/cashflows/coupon_formula.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "dravik/ad/recording.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum FormulaOperator;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr auto apply = CouponFormula::apply;
constexpr auto bounded = CouponFormula::bounded_index;
constexpr auto constant = CouponFormula::constant;
constexpr auto index_rate = CouponFormula::index;

TEST(CouponFormula, HasTheValueAndSlopeOfItsExpression) {
    const CouponFormula inverse_floater = apply(Minus, constant(0.5), apply(Times, constant(2.0), index_rate()));
    // A rate that sits exactly on a bound takes the bound's slope, 0. With crossed bounds the
    // floor wins, since it is applied last: at 0.04, Min(0.04, 0.03) gives 0.03 and Max(0.03,
    // 0.05) gives 0.05.
    const struct {
        CouponFormula formula;
        double rate, value, slope;
    } cases[] = {
        {bounded(0.01, 0.05), 0.00, 0.01, 0.0}, {bounded(0.01, 0.05), 0.03, 0.03, 1.0},
        {bounded(0.01, 0.05), 0.07, 0.05, 0.0}, {bounded(0.01, {}), 0.01, 0.01, 0.0},
        {bounded(0.05, 0.03), 0.04, 0.05, 0.0}, {bounded({}, {}), -0.02, -0.02, 1.0},
        {inverse_floater, 0.125, 0.25, -2.0},   {apply(Plus, index_rate(), index_rate()), 0.25, 0.5, 2.0},
    };
    for (const auto& [formula, rate, value, slope] : cases) {
        SCOPED_TRACE(formatted("{} at {}", diagnostic_text(formula), rate));
        // Exact equality holds because each expected value is either an input passed through or
        // the result of arithmetic on binary fractions such as 0.125.
        EXPECT_EQ(formula.evaluate(rate), value);
        // The variable must be on the recording before the formula is evaluated, and backward()
        // must run before the derivative is read.
        Recording recording;
        const Real variable = recording.variable(rate);
        const Real result = formula.evaluate(variable);
        must(recording.backward(result));
        EXPECT_EQ(value_of(result), value);
        EXPECT_EQ(recording.derivative(variable), slope);
    }
}

TEST(CouponFormula, PassesOverNanOnDoublesOnly) {
    for (const FormulaOperator bound : {Max, Min}) {
        const CouponFormula on_the_left = apply(bound, index_rate(), constant(0.02));
        const CouponFormula on_the_right = apply(bound, constant(0.02), index_rate());
        EXPECT_EQ(on_the_left.evaluate(nan), 0.02);
        EXPECT_EQ(on_the_right.evaluate(nan), 0.02);
        // On Real the operand order matters: a NaN on the left yields the bound, a NaN on the
        // right comes through. This fits a comparison that falls back to the right operand when it
        // is false.
        EXPECT_EQ(value_of(on_the_left.evaluate(Real(nan))), 0.02);
        EXPECT_TRUE(std::isnan(value_of(on_the_right.evaluate(Real(nan)))));
    }
}

TEST(CouponFormula, RefusesCrossedAndInfiniteBounds) {
    const std::string crossed = "Invalid value error: Coupon floor cannot exceed cap";
    const std::string not_finite = "Invalid value error: Coupon payoff bounds must be finite";
    // Equal bounds pass, and a crossing is found even beneath a Plus. An infinite floor over 0.05
    // counts as crossed before it counts as infinite, whereas NaN compares false and so reaches
    // the finiteness error.
    const std::pair<CouponFormula, std::string> cases[] = {
        {bounded(0.05, 0.05), "(succeeded)"},
        {apply(Max, constant(0.06), bounded({}, 0.05)), "(succeeded)"},
        {bounded(0.06, 0.05), crossed},
        {bounded(infinity, 0.05), crossed},
        {apply(Plus, index_rate(), bounded(0.06, 0.05)), crossed},
        {bounded(nan, 0.05), not_finite},
        {bounded(0.01, infinity), not_finite},
    };
    for (const auto& [formula, error] : cases)
        EXPECT_EQ(error_of(formula.validate()), error) << diagnostic_text(formula);
}

TEST(CouponFormula, IsShownAndComparedByStructure) {
    EXPECT_EQ(diagnostic_text(bounded(0.0, 0.05)), "Max(Min(Index, Const(0.05)), Const(0.0))");
    EXPECT_TRUE(bounded(0.0, 0.05) == bounded(0.0, 0.05));
    // Constants differ by the sign of zero, so -0.0 and 0.0 make unequal formulas although the
    // numbers compare equal.
    for (const CouponFormula& other :
         {bounded(-0.0, {}), bounded({}, 0.0), bounded(0.0, 1.0), index_rate(), constant(0.0)})
        EXPECT_FALSE(bounded(0.0, {}) == other) << diagnostic_text(other);
}

}  // namespace
}  // namespace dravik
