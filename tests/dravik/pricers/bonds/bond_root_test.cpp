/*
 * Checks the root search behind bond yields and spreads on functions whose solution is known in
 * closed form. The search starts from the bracket -0.05 to 0.05 and widens it as needed, but does
 * not go below the floor of -10.
 */
#include "dravik/pricers/bonds/bond_root.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

constexpr BondRootSearch search{.lower = -0.05, .upper = 0.05, .floor = -10.0};

TEST(BondRoot, FindsRootsFarOutsideItsFirstBracket) {
    struct Case {
        double years;
        double rate;
    };
    // A hundred years overflow on the way down to -6, and a day leaves the price almost flat.
    for (const auto& [years, rate] :
         {Case{30, 0.03}, {30, -0.2}, {100, -6}, {5, 1.5}, {1 / 365.0, 400}, {0.01, -9.9}}) {
        const auto zero_coupon = [time = years](Fwd<double> trial) { return 1e6 * exp(trial * -time); };
        const double root = must(bond_root_solve(zero_coupon, 1e6 * std::exp(-rate * years), search));
        EXPECT_NEAR(root, rate, 1e-12) << years;
    }
}

TEST(BondRoot, AnswersTheEndsAndTheMiddleOfItsBracketExactly) {
    for (const double root : {-0.05, 0.0, 0.05})
        EXPECT_EQ(must(bond_root_solve([](Fwd<double> trial) { return -trial; }, -root, search)), root);
}

TEST(BondRoot, FailsWhenNoRateAboveTheFloorGivesThePrice) {
    // The root would be -15, below the floor. At -10 the function less its target is 200 - 300 =
    // -100 and at 0.05 it is -1 - 300 = -301, so the sign never changes.
    EXPECT_EQ(error_of(bond_root_solve([](Fwd<double> trial) { return -20.0 * trial; }, 300.0, search)),
              "Solver error: Could not bracket bond root: f(-10)=-100, f(0.05)=-301");
    EXPECT_FALSE(bond_root_solve([](Fwd<double>) { return Fwd<double>(1.0); }, 0.5, search));
    EXPECT_FALSE(bond_root_solve([](Fwd<double> trial) { return -trial; }, std::nan(""), search));
}

}  // namespace
}  // namespace dravik
