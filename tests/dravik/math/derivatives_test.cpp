/*
 * Checks automatic derivatives against finite differences on one function that mixes the
 * arithmetic, elementary functions and interpolators. The same generic code runs on plain doubles,
 * for one sweep and for second order.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "dravik/math/interpolation.hpp"
#include "dravik/math/normal_distribution.hpp"
#include "tests/dravik/ad/derivative_checks.hpp"

namespace dravik {
namespace {

// Chosen to stay off the kinks of abs, max and min, where a finite difference would mean nothing.
// Changes must also keep 0 < a < 1.5 < c < 3, since these are nodes below, and the ordinates
// positive for log-linear.
const std::vector<double> point{0.7, 1.3, 2.1, 0.4};

/// Every operator, function and interpolator, with the inputs reaching points, abscissae and ordinates alike.
constexpr auto composite = []<Number N>(const std::vector<N>& inputs) {
    const N a = inputs[0], b = inputs[1], c = inputs[2], d = inputs[3];
    N sum = a * b / c - exp(-d) + sqrt(c) * ln(b) + pow(a, 1.7) + pow(b, d) + abs(a - c) * max(a, b) / min(c, d);
    sum *= 2.0 - a;
    sum -= norm_cdf(a - b) * norm_cdf(c * d);
    sum /= 1.0 + d / 3.0;

    const std::vector<N> xs{0.0, a, 1.5, c, 3.0};
    const std::vector<N> ys{1.0, b, c * d, exp(a), d};
    for (const Interpolator method : enum_values<Interpolator>)
        for (const N& x : {-d, b, c + b})
            sum += a * must(interpolate(method, x, xs, ys, true));
    return sum;
};

TEST(Derivatives, OfOneSweepEqualFiniteDifferences) {
    const auto [value, derivatives] = swept(composite, point);
    EXPECT_NEAR(value, composite(point), 1e-13);
    for (std::size_t i = 0; i < point.size(); ++i)
        EXPECT_NEAR(derivatives[i], bumped_derivative(composite, point, i), 1e-9) << i;
}

// Each pass follows input i while sweeping for all adjoints, so the tangent of adjoint j is the
// second derivative in i and j.
TEST(Derivatives, OfSecondOrderComeFromTheSameCode) {
    const Swept<double> first_order = swept(composite, point);
    for (std::size_t i = 0; i < point.size(); ++i) {
        const auto [value, adjoints] = swept_along(composite, point, i);
        EXPECT_EQ(value, first_order.value);
        for (std::size_t j = 0; j < point.size(); ++j) {
            // Differences a swept first derivative, so only one level of bumping is needed.
            const auto slope = [&](const std::vector<double>& at) { return swept(composite, at).adjoints[j]; };
            EXPECT_EQ(value_of(adjoints[j]), first_order.adjoints[j]);
            EXPECT_NEAR(adjoints[j].value.tangent, bumped_derivative(slope, point, i), 1e-8) << i << ", " << j;
        }
    }
}

}  // namespace
}  // namespace dravik
