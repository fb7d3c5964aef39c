/*
 * Checks nested forward differentiation against derivatives worked out by hand, and comparisons by
 * value alone. Two helpers convert between the nested number and four doubles: the value, two
 * first derivatives and the mixed second one.
 */
#include "dravik/ad/fwd.hpp"

#include <array>
#include <limits>

#include <gtest/gtest.h>

#include "tests/dravik/ad/derivative_checks.hpp"

namespace dravik {
namespace {

using Components = std::array<double, 4>;

// The inner pairs carry the first direction and the outer tangent the second.
Fwd2 number(double value, double first, double second, double mixed) {
    return {{value, first}, {second, mixed}};
}

Components components(const Fwd2& x) {
    return {x.value.value, x.value.tangent, x.tangent.value, x.tangent.tangent};
}

TEST(Fwd, NestedTwiceCarriesTheMixedSecondDerivative) {
    EXPECT_EQ(components(number(2, 1, 0, 0) * number(3, 0, 1, 0)), (Components{6, 3, 2, 1}));
    EXPECT_EQ(components(1.0 / number(2, 1, 1, 0)), (Components{0.5, -0.25, -0.25, 0.25}));
    EXPECT_EQ(components(exp(number(0, 1, 1, 0))), (Components{1, 1, 1, 1}));
    EXPECT_EQ(components(ln(number(1, 1, 1, 0))), (Components{0, 1, 1, -1}));
    // With both tangents 1 the last component is the second derivative, here -1/4 · 4^(-3/2) =
    // -1/32.
    EXPECT_EQ(components(sqrt(number(4, 1, 1, 0))), (Components{2, 0.25, 0.25, -1.0 / 32}));
    EXPECT_EQ(components(pow(number(1, 1, 1, 0), 3.0)), (Components{1, 3, 3, 6}));
}

TEST(Fwd, ComparesByValueAlone) {
    EXPECT_TRUE(number(1, 5, 0, 0) == number(1, -5, 0, 0));
    EXPECT_TRUE(number(1, 5, 0, 0) < number(2, -5, 0, 0));
    const Fwd2 not_a_number = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with NaN are false, so > cannot be had by negating <=.
    EXPECT_FALSE(not_a_number <= 1.0 || not_a_number > 1.0 || not_a_number == not_a_number);
}

}  // namespace
}  // namespace dravik
