/*
 * Prices options on coupon bonds under Hull-White, exercised in one year at a strike of 1. A bond
 * is a list of terms, each with an amount, a decayed time from exercise and a discount factor from
 * today. The pricing takes the variance of the short rate at exercise, not sigma, so price_at
 * converts one to the other.
 */
#include "dravik/models/hull_white_options.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "dravik/models/mean_reversion.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum OptionType;

constexpr double alpha = 0.03;

/// Exercised in a year, on a flat 3% curve.
HullWhiteBondOption<Real> option_on_annual_bond(OptionType type, double coupon, int years) {
    HullWhiteBondOption<Real> option{type, std::exp(-0.03), {}};
    // Decayed time counts from exercise but the discount factor from today, hence year in one and
    // 1 + year in the other.
    for (int year = 1; year <= years; ++year)
        option.terms.push_back({coupon, decayed_time(alpha, year), std::exp(-0.03 * (1 + year))});
    // The last term also repays the principal.
    option.terms.back().amount += 1.0;
    return option;
}

double price_at(const HullWhiteBondOption<Real>& option, double sigma) {
    return value_of(must(option.price(sigma * sigma * unit_variance(alpha, 1.0))));
}

TEST(HullWhiteOptions, PriceTheReferenceSwaptions) {
    // The two prices differ by the discounted strike less the bond: 0.970446 - 0.968428 =
    // 0.002017.
    EXPECT_NEAR(price_at(option_on_annual_bond(Put, 0.03, 5), 0.01), 0.017745686025, 1e-12);
    EXPECT_NEAR(price_at(option_on_annual_bond(Call, 0.03, 5), 0.01), 0.015728194190, 1e-12);
}

TEST(HullWhiteOptions, ZeroBondOptionsAddUpToThePrice) {
    for (const OptionType type : {Call, Put})
        for (const double coupon : {-0.005, 0.0, 0.03, 0.08})
            for (const double sigma : {0.0, 0.01, 0.05}) {
                const auto option = option_on_annual_bond(type, coupon, 10);
                // A coupon bond option splits into options on its single payments, so the parts
                // weighted by the amounts must give the whole price, also with negative coupons
                // and without volatility.
                const auto parts = must(zero_bond_options(option, sigma * sigma * unit_variance(alpha, 1.0)));
                double sum = 0.0;
                for (std::size_t i = 0; i < parts.size(); ++i)
                    sum += option.terms[i].amount * value_of(parts[i]);
                EXPECT_NEAR(sum, price_at(option, sigma), 1e-14) << coupon << " " << sigma;
            }
}

// The bond then ends up worthless almost surely, but for the coupons that a negative rate makes its holder pay.
TEST(HullWhiteOptions, APutKeepsItsLimitAtTheHighestSigmaThatACalibrationTries) {
    EXPECT_NEAR(price_at(option_on_annual_bond(Put, 0.03, 50), 20.0), std::exp(-0.03), 1e-12);
    const double negative_coupons = price_at(option_on_annual_bond(Put, -0.005, 50), 2.0);
    EXPECT_GT(negative_coupons, std::exp(-0.03));
    // Fifty coupons of 0.005, each discounted by a factor below 1, can add at most 0.25.
    EXPECT_LT(negative_coupons, std::exp(-0.03) + 50 * 0.005);
}

TEST(HullWhiteOptions, ABondThatCannotReachParIsAnError) {
    // The coupons are -1.5 and the last term is -1.5 + 1 = -0.5, so the bond is negative at any
    // rate and never worth the strike.
    EXPECT_EQ(option_on_annual_bond(Put, -1.5, 5).price(1e-4).error().message(),
              "Could not bracket the Hull-White critical short rate");
}

}  // namespace
}  // namespace dravik
