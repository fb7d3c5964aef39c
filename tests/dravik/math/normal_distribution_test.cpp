/*
 * Compares norm_cdf, for plain doubles and for Real, with the standard library's erfc, and its
 * derivative with the normal density.
 */
#include "dravik/math/normal_distribution.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "tests/dravik/ad/derivative_checks.hpp"

namespace dravik {
namespace {

double by_erfc(double x) {
    return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

double slope_at(double x) {
    return swept([](const auto& inputs) { return norm_cdf(inputs[0]); }, std::vector{x}).adjoints[0];
}

TEST(NormalDistribution, AgreesWithTheErrorFunction) {
    for (int step = -40'000; step <= 40'000; ++step) {
        const double x = step / 1000.0;
        ASSERT_NEAR(norm_cdf(x), by_erfc(x), 5e-16) << x;
        ASSERT_EQ(value_of(norm_cdf(Real(x))), norm_cdf(x)) << x;
    }
    // An absolute bound of 5e-16 says little this far down: the value at -20 is about 3e-89, and
    // even zero would pass. The ratio is checked instead.
    for (const double x : {-7.0, -8.0, -20.0, -37.0})
        EXPECT_NEAR(norm_cdf(x) / by_erfc(x), 1.0, 1e-8) << x;
}

TEST(NormalDistribution, HasTheDensityAsItsSlope) {
    for (const double x : {0.0, -0.0, 1.0, -2.5, 7.5, -8.0}) {
        const double density = std::exp(-x * x / 2) / std::sqrt(2 * std::numbers::pi);
        EXPECT_NEAR(slope_at(x) / density, 1.0, 1e-7) << x;
    }
}

TEST(NormalDistribution, SaturatesInTheFarTails) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(norm_cdf(0.0), 0.5);
    // The true value at -38 is about 3e-316, a subnormal, yet exactly 0 is expected, and so is a
    // slope of exactly 0.
    for (const double x : {38.0, infinity}) {
        EXPECT_EQ(norm_cdf(x), 1.0);
        EXPECT_EQ(norm_cdf(-x), 0.0);
        EXPECT_EQ(slope_at(x), 0.0);
    }
    EXPECT_TRUE(std::isnan(norm_cdf(infinity - infinity)));
}

}  // namespace
}  // namespace dravik
