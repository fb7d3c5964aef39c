/*
 * Checks the probability that a loan is prepaid within one interval, for each prepayment model
 * used here. The helper passes the length in years apart from the dates, so a test can vary one
 * without the other.
 */
#include "dravik/pricers/loans/prepayment.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

constexpr Date new_year = Date::from_ymd(2025, 1, 1);

/// Over a year the probability is the CPR itself.
double probability(const PrepaymentModel& model, Date start = new_year, double years = 1.0, double coupon = 0.0) {
    return value_of(must(period_probability(model, {start, start.add_days(1), years, coupon, 0.05})));
}

TEST(Prepayment, TwelveMonthsCompoundToTheAnnualRate) {
    // A month's probability is 1 - 0.88^(1/12), about 1.06%, rather than a twelfth of 12%.
    EXPECT_NEAR(std::pow(1.0 - probability(ConstantCpr{0.12}, new_year, 1.0 / 12), 12), 0.88, 1e-15);
    EXPECT_EQ(probability(NoPrepayment{}), 0.0);
    EXPECT_EQ(probability(ConstantCpr{1.0}, new_year, 0.01), 1.0);
    EXPECT_EQ(probability(ConstantCpr{1.0}, new_year, 0.0), 0.0);
    EXPECT_EQ(error_of(period_probability(NoPrepayment{}, {new_year, new_year})),
              "Invalid value error: Invalid prepayment interval");
}

TEST(Prepayment, ACurvesRateAppliesFromItsDateOn) {
    const CprCurve curve{{{new_year, 0.05}, {new_year.add_days(365), 0.1}}};
    for (const auto& [day, cpr] : {std::pair{-1, 0.0}, {0, 0.05}, {364, 0.05}, {365, 0.1}, {9999, 0.1}})
        EXPECT_NEAR(probability(curve, new_year.add_days(day)), cpr, 1e-15) << day;
}

TEST(Prepayment, RefinancingFollowsTheIncentiveBetweenItsBaseAndItsMaximum) {
    // Against the benchmark of 0.05, a coupon of 0.06 gives 0.05 + 4 * 0.01 = 0.09. At 0.03 the
    // base holds, and at 0.12 the sum of 0.33 is cut to 0.3.
    for (const auto& [coupon, cpr] : {std::pair{0.03, 0.05}, {0.06, 0.09}, {0.12, 0.3}})
        EXPECT_NEAR(probability(Refinancing{0.05, 4.0, 0.3}, new_year, 1.0, coupon), cpr, 1e-15) << coupon;
}

}  // namespace
}  // namespace dravik
