/*
 * Checks the principal schedules that compute_loan_amortization derives from a principal, one rate
 * per period and a repayment kind. Element k of a schedule is the principal on which period k
 * accrues, so the tests rebuild an instalment as interest plus redemption.
 */
#include "dravik/instruments/loans/amortization.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum RepaymentKind;
using Numbers = std::vector<double>;

TEST(Amortization, PaysTheInstalmentOfTheAnnuityFormula) {
    const Numbers rates(3, 0.01);
    // With a 0.25 balloon, 250 only bears interest and 750 amortizes: 2.50 + 750 * 0.340022 =
    // 257.516584. Bullet ignores its fraction, even 7.0, and pays 10 of interest.
    for (const auto& [repayment, instalment] : {std::pair{LoanRepayment{French}, 340.022111},
                                                {{Balloon, 0.25}, 257.516584},
                                                {{Balloon, 0.0}, 340.022111},
                                                {{Bullet, 7.0}, 10.0}}) {
        const Numbers outstanding = must(compute_loan_amortization(1000.0, rates, repayment));
        ASSERT_EQ(outstanding.size(), 3u);
        EXPECT_EQ(outstanding[0], 1000.0);
        for (const std::size_t period : {0, 1})
            EXPECT_NEAR(0.01 * outstanding[period] + redemption_in_period(outstanding, period), instalment, 5e-7);
    }
    // A zero rate must take the limit of the annuity formula, which would otherwise divide zero by
    // zero: 1000 / 4 = 250 a period.
    EXPECT_EQ(must(compute_loan_amortization(1000.0, Numbers(4, 0.0), {French})), (Numbers{1000, 750, 500, 250}));
}

TEST(Amortization, AnInterestOnlyLoanKeepsItsPrincipalThroughUnequalMonths) {
    const Numbers rates{0.0052, 0.0046, 0.0052};
    EXPECT_EQ(must(compute_loan_amortization(1000.0, rates, {Balloon, 1.0})), Numbers(3, 1000.0));
    // Here the level instalment is about 5.03, less than the first month's interest of 5.20, so
    // principal would have to grow.
    EXPECT_EQ(error_of(compute_loan_amortization(1000.0, rates, {Balloon, 0.9999})),
              "Invalid value error: Loan amortization must retain positive, nonincreasing principal");
}

TEST(Amortization, RefusesTermsOutOfRange) {
    const std::string invalid = "Invalid value error: Invalid loan amortization rate or schedule";
    for (const Numbers& rates : {Numbers{}, Numbers{0.01, -1.0}, Numbers{NAN}})
        EXPECT_EQ(error_of(compute_loan_amortization(1000.0, rates, {Bullet})), invalid);
    EXPECT_EQ(error_of(compute_loan_amortization(0.0, Numbers{0.01}, {Bullet})), invalid);
    for (const double fraction : {1.5, -0.1, double{NAN}})
        EXPECT_EQ(error_of(compute_loan_amortization(1000.0, Numbers{0.01}, {Balloon, fraction})),
                  "Invalid value error: Loan balloon fraction must be in [0, 1]");
    // Each rate is above -1 and passes the rate check, but 0.001 to the power 200 underflows a
    // double.
    EXPECT_EQ(error_of(compute_loan_amortization(1000.0, Numbers(200, -0.999), {French})),
              "Invalid value error: Invalid loan annuity factor");
}

}  // namespace
}  // namespace dravik
