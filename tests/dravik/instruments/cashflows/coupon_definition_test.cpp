/*
 * Checks how a coupon definition turns a rate and a period into a concrete coupon, and what it
 * refuses. Validation has two stages: make rejects bad rate terms, and checked_coupon rejects a
 * bad notional or bad dates. The amount tests share a notional of 1000 and a period of 90 days, so
 * that expected values stay easy to work out.
 */
#include "dravik/instruments/cashflows/coupon_definition.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr Date start = Date::from_ymd(2025, 1, 15);
constexpr Date end = start.add_days(90);

template <class Kind>
Kind coupon_of(CouponDefinition::Rate rate) {
    // The kind of coupon is tested as well, since std::get throws if the definition produced
    // another one. The period goes in unchecked through coupon().
    return std::get<Kind>(must(CouponDefinition::make(std::move(rate))).coupon({1000.0, start, end, end}));
}

TEST(CouponDefinition, FixedCouponsPaySimpleInterestWhateverTheirCompounding) {
    for (const Compounding compounding : enum_values<Compounding>) {
        const auto coupon = coupon_of<FixedRateCoupon>(InterestRate{0.04, {DayCounter::Actual360, compounding}});
        // 1000 * 0.04 * 90 / 360 = 10, and nine days earn a tenth of that.
        EXPECT_DOUBLE_EQ(coupon.amount(), 10.0);
        EXPECT_DOUBLE_EQ(coupon.amount_for_period(start, start.add_days(9)), 1.0);
    }
}

TEST(CouponDefinition, FloatingCouponsAccrueUnderTheirOwnOrTheIndexsDayCounter) {
    // SONIA brings Actual365, an explicit day counter overrides it, and an equity index, having no
    // rate conventions, falls back to a basis of 360.
    const std::pair<FloatingRate, double> cases[] = {
        {{MarketIndex::SONIA, 0.01}, 365.0},
        {{.market_index = MarketIndex::SONIA, .spread = 0.01, .day_counter = DayCounter::Actual360}, 360.0},
        {{MarketIndex::equity("ACME"), 0.01}, 360.0},
    };
    for (const auto& [rate, basis] : cases) {
        const auto coupon = coupon_of<FloatingRateCoupon>(rate);
        EXPECT_DOUBLE_EQ(coupon.amount(0.03), 1000.0 * 0.04 * 90 / basis);
        EXPECT_DOUBLE_EQ(coupon.amount_for_period(0.03, start, start.add_days(9)), 1000.0 * 0.04 * 9 / basis);
    }
}

TEST(CouponDefinition, AFloorAndACapBoundTheAllInRate) {
    const auto coupon = coupon_of<OptionEmbeddedCoupon>(floating_coupon_template(MarketIndex::SOFR, 0.01, 0.02, 0.05));
    // The bounds apply after the spread of 0.01: a fixing of -0.02 gives -0.01 and is lifted to
    // 0.02, 0.03 gives 0.04 untouched, and 0.06 gives 0.07 and is cut to 0.05. The first element
    // names std::pair so that the braced ones can take its type.
    for (const auto& [fixing, rate] : {std::pair{-0.02, 0.02}, {0.03, 0.04}, {0.06, 0.05}}) {
        EXPECT_NEAR(coupon.amount(fixing), 250.0 * rate, 1e-12);
        EXPECT_NEAR(coupon.amount_for_period(fixing, start, start.add_days(9)), 25.0 * rate, 1e-12);
    }
}

TEST(CouponDefinition, RefusesUnusableTerms) {
    const auto overnight = [](MarketIndex index, std::int32_t lookback) {
        return FloatingRate{.market_index = index, .overnight_conventions = {{.lookback_days = lookback}}};
    };
    // Several rows fix which message wins. A NaN spread is reported as a bad bound once a floor is
    // present, and a negative lookback on VIX is reported before the index itself. SHIBOR1d is
    // refused even with a lookback of zero.
    const std::pair<CouponDefinition::Rate, const char*> cases[] = {
        {InterestRate{nan}, "Coupon rates and spreads must be finite"},
        {floating_coupon_template(MarketIndex::SOFR, nan), "Coupon rates and spreads must be finite"},
        {floating_coupon_template(MarketIndex::SOFR, nan, 0.0), "Coupon payoff bounds must be finite"},
        {floating_coupon_template(MarketIndex::SOFR, 0.0, 0.06, 0.05), "Coupon floor cannot exceed cap"},
        {floating_coupon_template(MarketIndex::VIX, 0.0, 0.0), "Index is not rate index"},
        {overnight(MarketIndex::SOFR, -1), "Invalid overnight coupon conventions or index"},
        {overnight(MarketIndex::SHIBOR1d, 0), "Invalid overnight coupon conventions or index"},
        {overnight(MarketIndex::VIX, -1), "Invalid overnight coupon conventions or index"},
        {overnight(MarketIndex::VIX, 0), "Index is not rate index"},
    };
    for (const auto& [rate, message] : cases)
        EXPECT_EQ(error_of(CouponDefinition::make(rate)), formatted("Invalid value error: {}", message));
}

TEST(CouponDefinition, ChecksAPeriodWhenAsked) {
    const CouponDefinition definition = must(CouponDefinition::make(InterestRate{0.04}));
    EXPECT_TRUE(definition.checked_coupon({1.0, start, end, end}));
    // A zero notional, a NaN notional, an empty accrual period, and a last date one day before the
    // accrual end.
    const CouponPeriod cases[] = {
        {0.0, start, end, end}, {nan, start, end, end}, {1.0, end, end, end}, {1.0, start, end, end.add_days(-1)}};
    for (const CouponPeriod& period : cases)
        EXPECT_EQ(error_of(definition.checked_coupon(period)),
                  "Invalid value error: Invalid coupon notional or accrual period");
}

}  // namespace
}  // namespace dravik
