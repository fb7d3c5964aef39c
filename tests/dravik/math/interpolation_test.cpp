/*
 * Tests two routes to the same interpolation: the function `interpolate`, which takes the nodes at
 * each call, and `Interpolant`, which is prepared once and then asked for values. Both must give
 * the same values and the same errors. The prepared one also reports weights, which are checked
 * against bumped ordinates.
 */
#include "dravik/math/interpolation.hpp"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dravik/math/interpolant.hpp"
#include "tests/dravik/ad/derivative_checks.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum Interpolator;
using Doubles = std::vector<double>;

TEST(Interpolation, GivesKnownValuesWithinAndBeyondTheNodes) {
    const struct {
        Interpolator method;
        Doubles xs, ys;
        double x, expected;
    } cases[] = {
        {Linear, {0, 1, 3}, {0, 1, 5}, 2, 3},
        {Linear, {0, 1, 3}, {0, 1, 5}, -1, -1},
        {Linear, {0, 1, 3}, {0, 1, 5}, 4, 7},
        {LogLinear, {0, 1, 3}, {1, 2, 18}, 2, 6},
        {LogLinear, {0, 1, 3}, {1, 2, 18}, -1, 0.5},
        {LogLinear, {0, 1, 3}, {1, 2, 18}, 4, 54},
        {LogLinear, {0, 2}, {-1, -4}, 1, -2},
        {CubicSpline, {0, 1, 2}, {0, 1, 0}, 0.5, 0.6875},
        {CubicSpline, {0, 1, 2}, {0, 1, 0}, 2.5, -0.6875},
        {CubicSpline, {0, 1, 2, 3}, {0, 1, 0, 1}, 1.5, 0.5},
        // Uneven widths: the middle curvature is 6 (-1/2 - 1) / (2 (1 + 2)) = -1.5.
        {CubicSpline, {0, 1, 3}, {0, 1, 0}, 2, 0.875},
        {CubicSpline, {0, 1}, {1, 3}, 5, 11},
    };
    for (const auto& [method, xs, ys, x, expected] : cases) {
        SCOPED_TRACE(formatted("{} at {}", method, x));
        EXPECT_DOUBLE_EQ(must(interpolate(method, x, xs, ys, true)), expected);
        const Interpolant interpolant(method, xs, ys);
        EXPECT_DOUBLE_EQ(must(interpolant.value_at(x, true)), expected);
        // With extrapolation off, every node still gives its own ordinate, so both end nodes count
        // as within the range.
        for (std::size_t i = 0; i < xs.size(); ++i) {
            EXPECT_DOUBLE_EQ(must(interpolate(method, xs[i], xs, ys, false)), ys[i]);
            EXPECT_DOUBLE_EQ(must(interpolant.value_at(xs[i], false)), ys[i]);
        }
    }
}

TEST(Interpolation, RefusesTooFewNodes) {
    const struct {
        Interpolator method;
        Doubles xs, ys;
        std::string message;
    } cases[] = {
        {Linear, {}, {}, "Interpolation data must contain at least one x value."},
        {LogLinear, {1}, {1}, "Interpolation requires at least 2 data points."},
        {Linear, {1, 2}, {1}, "x and y arrays must have the same length."},
        {CubicSpline, {1}, {1, 2}, "Cubic spline requires at least 2 data points."},
        {CubicSpline, {2, 3}, {1}, "x and y arrays must have the same length."},
    };
    for (const auto& [method, xs, ys, message] : cases) {
        EXPECT_EQ(error_of(interpolate(method, 1.0, xs, ys, false)), "Interpolation error: " + message);
        // A prepared interpolant insists on one ordinate for each node.
        if (xs.size() == ys.size()) {
            // The constructor accepts these nodes, and the error appears only when a value is
            // asked for.
            EXPECT_EQ(error_of(Interpolant(method, xs, ys).value_at(1.0, true)), "Interpolation error: " + message);
        }
    }
}

// A NaN counts as out of range while extrapolation is off. Only when it is on does NaN get a
// message of its own, so it is never extrapolated.
TEST(Interpolation, RefusesPointsOutOfRangeOrNotANumber) {
    constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
    const Doubles nodes{1, 2, 3};
    for (const Interpolator method : enum_values<Interpolator>) {
        const Interpolant interpolant(method, nodes, nodes);
        for (const double x : {0.999, 3.001, not_a_number}) {
            const std::string outside =
                "Interpolation error: Extrapolation is not enabled, and the provided value is outside the range.";
            EXPECT_EQ(error_of(interpolate(method, x, nodes, nodes, false)), outside);
            EXPECT_EQ(error_of(interpolant.value_at(x, false)), outside);
        }
        for (const auto& value :
             {interpolate(method, not_a_number, nodes, nodes, true), interpolant.value_at(not_a_number, true)})
            EXPECT_EQ(error_of(value), "Interpolation error: The provided value is not a number.");
    }
}

// Weights are derivatives by the interpolant's own coefficients, and `fold_onto_ordinates` turns
// them into derivatives by the ordinates.
TEST(Interpolant, HasTheWeightsOfBumpedOrdinates) {
    const Doubles xs{0, 0.3, 1, 2.5, 3, 7};
    const Doubles ys{1, 0.97, 0.95, 0.8, 0.82, 0.5};
    for (const Interpolator method : enum_values<Interpolator>) {
        const Interpolant interpolant(method, xs, ys);
        // Covers points beyond both ends, on the first, an inner and the last node, and between
        // nodes.
        for (const double x : {-0.2, 0.0, 0.1, 1.0, 2.7, 7.0, 8.0}) {
            std::vector<Weight> weights;
            must(interpolant.value_at(x, true, &weights));
            // Sized by the interpolant's count and not by the ordinates, since the indices in the
            // weights refer to coefficients. Adding up lets an index occur more than once, and
            // `at` throws on one out of range.
            Doubles by_coefficient(interpolant.coefficient_count());
            for (const auto [index, derivative] : weights)
                by_coefficient.at(index) += derivative;
            const auto by_ordinate = interpolant.fold_onto_ordinates(by_coefficient);

            const auto value = [&](const Doubles& bumped) { return must(interpolate(method, x, xs, bumped, true)); };
            for (std::size_t i = 0; i < ys.size(); ++i)
                EXPECT_NEAR(by_ordinate[i], bumped_derivative(value, ys, i), 1e-10) << to_string(method) << " " << x;
        }
    }
}

}  // namespace
}  // namespace dravik
