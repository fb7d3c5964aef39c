/*
 * Checks how an overnight index swap derives its dates, payment dates and amounts from a reference
 * date, a tenor and a set of conventions, and which terms it refuses. The tests start from one
 * small maker and alter a copy, so an expectation can be traced to the term that was changed. Legs
 * come out with the fixed one first and the overnight one second, an order on which the structured
 * bindings and the legs[1] lookups rely. The last test bypasses the maker and hands altered legs
 * straight to the trade's own factory function.
 */
#include "dravik/instruments/rates/overnight_index_swap.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/dravik/instruments/leg_text.hpp"
#include "tests/dravik/instruments/maker_checks.hpp"
#include "tests/dravik/time/dates.hpp"

namespace dravik {
namespace {

// Notional, sides and conventions are left at their defaults; the expected flows below show a
// notional of 1 and a received fixed leg.
MakeOvernightIndexSwap ois(MarketIndex index = MarketIndex::SOFR, const char* today = "2025-03-10",
                           Period tenor = months(18)) {
    return {.market_index = index, .reference_date = iso_date(today), .tenor = tenor, .rate = 0.04};
}

// Monday 10 March plus two business days starts the swap on 12 March. Eighteen months do not
// divide into whole years, so the odd six months come first and the full year follows. The end, 12
// September 2026, is a Saturday and moves to Monday the 14th. Payment falls two business days
// after a period ends: from Friday 12 September 2025 that skips the weekend to Tuesday the 16th.
TEST(OvernightIndexSwap, SofrStartsAndPaysTwoDaysLateAfterAFrontStub) {
    const auto [fixed, overnight] = must(ois().build()).legs;
    EXPECT_EQ(flows_of(fixed), (Flows{"FixedRateCoupon 1 2025-03-12 2025-09-12 paid 2025-09-16",
                                      "FixedRateCoupon 1 2025-09-12 2026-09-14 paid 2026-09-16"}));
    EXPECT_EQ(flows_of(overnight), (Flows{"FloatingRateCoupon 1 2025-03-12 2025-09-12 paid 2025-09-16",
                                          "FloatingRateCoupon 1 2025-09-12 2026-09-14 paid 2026-09-16"}));
    EXPECT_DOUBLE_EQ(all_of_kind<FixedRateCoupon>(fixed)[0].amount(), 0.04 * 184 / 360);
    EXPECT_EQ(overnight.first_payment_date, iso_date("2025-09-16"));
    EXPECT_EQ(overnight.last_payment_date, iso_date("2026-09-16"));
    EXPECT_TRUE(fixed.side == TradeSide::LongReceive && overnight.side == TradeSide::PayShort);
    EXPECT_TRUE(fixed.discount_index == MarketIndex::SOFR && !fixed.forward_index);
}

TEST(OvernightIndexSwap, FindsItsDatesFromSpotForwardStartAndMonthEnd) {
    // Takes the maker by value, so at_month_end itself stays unchanged from one case to the next.
    const auto changed = [](MakeOvernightIndexSwap maker, auto change) {
        change(maker);
        return maker;
    };
    // Two business days after Wednesday 26 February is Friday the 28th, the last day of its month,
    // which is what brings the end-of-month rule into play.
    const MakeOvernightIndexSwap at_month_end = ois(MarketIndex::SOFR, "2025-02-26", months(1));
    // SONIA starts on the reference date itself, or on Monday when that is a Saturday, while CORRA
    // takes one business day. From 28 February, one month ends on 31 March under the end-of-month
    // rule and on the 28th without it; a tenor in weeks is unaffected. One day forward skips the
    // weekend to 3 March. Five calendar days back would be Sunday the 23rd, and the start expected
    // is the Friday before. An explicit maturity (Saturday 10 May, moved to the 12th) overrules
    // the tenor, and an explicit effective date overrules the reference date.
    const std::pair<MakeOvernightIndexSwap, const char*> cases[] = {
        {ois(MarketIndex::SONIA, "2025-03-10", weeks(1)), "2025-03-10 03-17"},
        {ois(MarketIndex::SONIA, "2025-03-08", weeks(1)), "2025-03-10 03-17"},
        {ois(MarketIndex::CORRA, "2025-03-07", weeks(1)), "2025-03-10 03-17"},
        {at_month_end, "2025-02-28 03-31"},
        {ois(MarketIndex::SOFR, "2025-02-26", weeks(2)), "2025-02-28 03-14"},
        {changed(at_month_end, [](auto& m) { m.conventions.end_of_month = false; }), "2025-02-28 03-28"},
        {changed(at_month_end, [](auto& m) { m.conventions.forward_start = days(1); }), "2025-03-03 04-03"},
        {changed(at_month_end, [](auto& m) { m.conventions.forward_start = days(-5); }), "2025-02-21 03-21"},
        {changed(at_month_end, [](auto& m) { m.maturity_date = iso_date("2025-05-10"); }), "2025-02-28 05-12"},
        {changed(at_month_end, [](auto& m) { m.effective_date = iso_date("2025-01-06"); }), "2025-01-06 02-06"},
    };
    for (const auto& [maker, dates] : cases)
        EXPECT_EQ(accrual_dates(must(maker.build()).legs[1]), iso_dates(dates));
}

TEST(OvernightIndexSwap, EachLegFollowsItsOwnConventions) {
    MakeOvernightIndexSwap maker = ois(MarketIndex::SOFR, "2025-03-17", months(6));
    maker.spread = 0.001;
    OisConventions& conventions = maker.conventions;
    conventions.fixed_frequency = conventions.overnight_frequency = Frequency::Quarterly;
    // Without holidays or weekends the fixed period may end on 19 June, and the two-day payment
    // lag may land on Saturday the 21st or Sunday the 22nd.
    conventions.fixed_calendar = conventions.payment_calendar = CalendarId::NullCalendar;
    conventions.fixed_day_counter = DayCounter::Thirty360;
    conventions.overnight_day_counter = DayCounter::Actual365;
    conventions.overnight_conventions.lookback_days = 2;
    const auto [fixed, overnight] = must(maker.build()).legs;

    // 19 June is a holiday for SOFR.
    EXPECT_EQ(flows_of(fixed)[0], "FixedRateCoupon 1 2025-03-19 2025-06-19 paid 2025-06-21");
    EXPECT_EQ(flows_of(overnight)[0], "FloatingRateCoupon 1 2025-03-19 2025-06-20 paid 2025-06-22");
    // A quarter is 90 of 360 days here, so 0.04 * 90 / 360 = 0.01.
    EXPECT_DOUBLE_EQ(all_of_kind<FixedRateCoupon>(fixed)[0].amount(), 0.01);
    const FloatingRateCoupon coupon = all_of_kind<FloatingRateCoupon>(overnight)[0];
    // The spread joins the fixing before accrual, 0.04 + 0.001, and the period ending on 20 June
    // has 93 days.
    EXPECT_DOUBLE_EQ(coupon.amount(0.04), 0.041 * 93 / 365);
    EXPECT_EQ(coupon.overnight_conventions->lookback_days, 2);
}

// The largest possible payment lag passes the sign check that stops -1 and fails only later, when
// the payment date is computed, hence its different message.
TEST(OvernightIndexSwap, RefusesUnusableTerms) {
    const std::string bad_number = "Invalid value error: Invalid OIS notional, rate, or lag";
    const std::string not_overnight = "Invalid value error: OIS requires a daily overnight rate index";
    expect_refusals(
        ois(),
        {{"Unresolved product: MakeOvernightIndexSwap has unresolved date inputs. Supply a reference or effective date "
          "and absolute coupon dates, or call maker.build_using(&context)",
          [](auto& m) { m.reference_date.reset(); }},
         {"Invalid value error: MakeOvernightIndexSwap dates must not be empty",
          [](auto& m) { m.maturity_date = Date::EMPTY; }},
         {not_overnight, [](auto& m) { m.market_index = StandardIndex::EURIBOR3m; }},
         {not_overnight, [](auto& m) { m.market_index = StandardIndex::SHIBOR1d; }},
         {bad_number, [](auto& m) { m.notional = 0.0; }},
         {bad_number, [](auto& m) { m.rate = NAN; }},
         {bad_number, [](auto& m) { m.conventions.payment_lag = -1; }},
         {"Invalid value error: OIS maturity must follow its effective date", [](auto& m) { m.tenor = days(0); }},
         {"Invalid value error: Date advancement is outside the supported date range",
          [](auto& m) { m.conventions.payment_lag = std::numeric_limits<std::int32_t>::max(); }},
         {other_frequency_error, [](auto& m) { m.conventions.fixed_frequency = Frequency::OtherFrequency; }}});

    // Saturday 31 May goes back to the Friday on which the swap starts.
    EXPECT_EQ(error_of(ois(MarketIndex::SONIA, "2025-05-30", days(1)).build()),
              "Invalid value error: Empty OIS schedule");
}

// The changes that touch cashflows[1] need a second coupon, which the 18-month default swap
// provides. They spoil that one rather than the first, so looking at the first coupon alone would
// not catch them. The euro case keeps trade and legs consistent with each other and fails because
// the index is still SOFR.
TEST(OvernightIndexSwap, AcceptsOnlyBareCouponLegsInTheIndexsCurrency) {
    const OvernightIndexSwapTrade valid = must(ois().build());
    const std::function<void(OvernightIndexSwapTrade&)> changes[] = {
        [](auto& swap) { swap.legs[0].cashflows.emplace_back(Redemption{}); },
        [](auto& swap) { swap.legs[1].cashflows.clear(); },
        [](auto& swap) { std::get<FloatingRateCoupon>(swap.legs[1].cashflows[1]).overnight_conventions.reset(); },
        [](auto& swap) {
            std::get<FloatingRateCoupon>(swap.legs[1].cashflows[1]).market_index = StandardIndex::FedFunds;
        },
        [](auto& swap) { swap.currency = swap.legs[0].currency = swap.legs[1].currency = Currency::EUR; },
    };
    for (const auto& change : changes) {
        // A fresh copy for each change keeps one alteration from hiding behind another.
        OvernightIndexSwapTrade swap = valid;
        change(swap);
        EXPECT_EQ(
            error_of(OvernightIndexSwapTrade::make("", swap.legs[0], swap.legs[1], swap.market_index, swap.currency)),
            "Invalid value error: OIS requires fixed and overnight coupon legs in its index currency");
    }
}

}  // namespace
}  // namespace dravik
