/*
 * Covers the makers of fixed-floating swaps, basis swaps and swaptions: the schedules and amounts
 * they produce, and the inputs they refuse. Each product has a factory function returning a
 * complete maker on absolute dates, and the tests change copies of it. Builds from tenors go
 * through SampleMarket, whose evaluation date is 10 March 2025, and must reproduce the dates given
 * outright. In the expected date lists a year is written once and carries over to the dates after
 * it.
 */
#include "dravik/instruments/rates/swap.hpp"

#include <gtest/gtest.h>

#include "dravik/instruments/rates/basis_swap.hpp"
#include "dravik/instruments/rates/swaption.hpp"
#include "tests/dravik/instruments/leg_text.hpp"
#include "tests/dravik/instruments/maker_checks.hpp"
#include "tests/dravik/time/dates.hpp"

namespace dravik {
namespace {

// Gives no frequencies, day counters or calendar, so what the built legs show of these comes from
// the index or from defaults.
MakeSwap euribor_swap() {
    return {.identifier = "S",
            .market_index = MarketIndex::EURIBOR6m,
            .currency = Currency::EUR,
            .notional = 1000.0,
            .fixed_rate = 0.03,
            .start = iso_date("2025-03-14"),
            .maturity = iso_date("2027-03-15")};
}

TEST(MakeSwap, TakesEveryConventionFromItsIndex) {
    const SwapTrade swap = must(euribor_swap().build());
    const auto& [fixed, floating] = swap.legs;
    EXPECT_EQ(flows_of(fixed),
              (Flows{"Disbursement 1000 2025-03-14", "Redemption 1000 2027-03-15",
                     "FixedRateCoupon 1000 2025-03-14 2026-03-16", "FixedRateCoupon 1000 2026-03-16 2027-03-15"}));
    // Periods count forward from 14 March: 14 September 2025 is a Sunday and moves to the 15th,
    // while 14 September 2026 is a Monday and stays. Counting back from the maturity would have
    // given 15 September 2026, a Tuesday.
    EXPECT_EQ(accrual_dates(floating), iso_dates("2025-03-14 09-15 2026-03-16 09-14 2027-03-15"));
    // 1000 * 0.03 is 30 a year. The 362 days are a 30/360 count from 14 March 2025 to 16 March
    // 2026; the actual number is 367.
    EXPECT_DOUBLE_EQ(all_of_kind<FixedRateCoupon>(fixed)[0].amount(), 30.0 * 362 / 360);
    // The floating leg counts actual days, 185 up to 15 September, over 360.
    EXPECT_DOUBLE_EQ(all_of_kind<FloatingRateCoupon>(floating)[0].amount(0.02), 20.0 * 185 / 360);
    EXPECT_TRUE(fixed.side == TradeSide::LongReceive && floating.side == TradeSide::PayShort);
    EXPECT_TRUE(fixed.leg_index == 0 && floating.leg_index == 1);
    EXPECT_TRUE(floating.asset_class == AssetClass::InterestRate && !floating.discount_index);
}

TEST(MakeSwap, GivenConventionsOverruleTheIndexs) {
    MakeSwap maker = euribor_swap();
    maker.side = TradeSide::PayShort;
    maker.spread = 0.001;
    // 14 March 2026 is a Saturday and 14 September 2025 a Sunday, so Preceding moves them back to
    // the Fridays, the 13th and the 12th. Following would have moved them to the Mondays after.
    maker.maturity = iso_date("2026-03-14");
    maker.schedule.business_day_convention = BusinessDayConvention::Preceding;
    maker.rate_definition = RateDefinition{DayCounter::Actual365};
    maker.fixed_leg_frequency = Frequency::Semiannual;
    maker.floating_leg_frequency = Frequency::Once;
    maker.floating_day_counter = DayCounter::Actual365;
    const auto [fixed, floating] = must(maker.build()).legs;
    EXPECT_EQ(accrual_dates(fixed), iso_dates("2025-03-14 09-12 2026-03-13"));
    EXPECT_DOUBLE_EQ(all_of_kind<FixedRateCoupon>(fixed)[0].amount(), 30.0 * 182 / 365);
    // The spread adds to the fixing, 1000 * (0.02 + 0.001) = 21, over the single period of 364
    // days.
    EXPECT_DOUBLE_EQ(all_of_kind<FloatingRateCoupon>(floating)[0].amount(0.02), 21.0 * 364 / 365);
    EXPECT_TRUE(fixed.side == TradeSide::PayShort && floating.side == TradeSide::LongReceive);
}

// Four days after Monday 10 March is Friday the 14th. Two years from that start is Sunday 14 March
// 2027, which the calendar moves to Monday the 15th, the maturity that euribor_swap states. Two
// years from the evaluation date would have ended on the 10th.
TEST(MakeSwap, TenorsCountOnTheFixingCalendarOneFromTheOther) {
    MakeSwap maker = euribor_swap();
    maker.start = days(4);
    maker.maturity = years(2);
    const SwapTrade from_tenors = must(maker.build_using(SampleMarket()));
    for (const Leg& leg : must(euribor_swap().build()).legs)
        EXPECT_EQ(flows_of(from_tenors.legs.at(leg.leg_index)), flows_of(leg));
}

TEST(MakeSwap, TheLengthOfAnAudSwapDecidesItsFixedFrequency) {
    MakeSwap maker = euribor_swap();
    maker.market_index = MarketIndex::BBSW3m;
    // Three years give 12 fixed coupons, four a year, whereas four years give 8, two a year, so
    // the frequency changes between these two lengths.
    for (const auto& [length, coupons] : {std::pair{3, 12u}, {4, 8u}}) {
        maker.maturity = years(length);
        EXPECT_EQ(all_of_kind<Coupon>(must(maker.build_using(SampleMarket())).legs[0]).size(), coupons);
    }
}

TEST(MakeSwap, RefusesMissingAndUnusableInputs) {
    using M = MakeSwap;
    expect_required_in_order(euribor_swap(), {{"Notional", &M::notional},
                                              {"Start date", &M::start},
                                              {"Maturity date", &M::maturity},
                                              {"Fixed rate", &M::fixed_rate},
                                              {"Currency", &M::currency},
                                              {"Market index", &M::market_index},
                                              {"Identifier", &M::identifier}});
    expect_term_checks(euribor_swap(), "MakeSwap");
    expect_refusals(euribor_swap(),
                    {{"Invalid value error: Index is not rate index", [](M& m) { m.market_index = MarketIndex::VIX; }},
                     {other_frequency_error, [](M& m) { m.floating_leg_frequency = Frequency::OtherFrequency; }}});
    // An empty maker lacks everything, yet a build against a market reports the index first, ahead
    // of the notional that leads the list above.
    EXPECT_EQ(error_of(MakeSwap().build_using(SampleMarket())), "Value not set error: Market index");
}

// The pay leg states neither frequency nor day counter, while the receive leg overrides both, so
// one swap exercises defaults and given values side by side.
MakeBasisSwap basis_swap() {
    return {.identifier = "B",
            .currency = Currency::USD,
            .notional = 100.0,
            .start = iso_date("2025-03-15"),
            .maturity = iso_date("2025-09-15"),
            .pay_index = MarketIndex::SOFR,
            .pay_spread = 0.001,
            .receive_index = MarketIndex::TermSOFR6m,
            .receive_frequency = Frequency::Semiannual,
            .receive_day_counter = DayCounter::Actual365};
}

TEST(MakeBasisSwap, PaysItsFirstLegOnUnadjustedDates) {
    MakeBasisSwap from_tenors = basis_swap();
    from_tenors.start = days(5);
    from_tenors.maturity = months(6);
    for (const BasisSwapTrade& swap : {must(basis_swap().build()), must(from_tenors.build_using(SampleMarket()))}) {
        const auto& [paid, received] = swap.legs;
        // Both 15 March and 15 June 2025 fall on a weekend and are kept, unlike the dates of
        // MakeSwap.
        EXPECT_EQ(accrual_dates(paid), iso_dates("2025-03-15 06-15 09-15"));
        EXPECT_EQ(accrual_dates(received), iso_dates("2025-03-15 09-15"));
        // The pay spread gives 100 * (0.04 + 0.001) = 4.1 a year for 92 days over 360; the receive
        // leg has no spread and counts 184 days over 365.
        EXPECT_DOUBLE_EQ(all_of_kind<FloatingRateCoupon>(paid)[0].amount(0.04), 4.1 * 92 / 360);
        EXPECT_DOUBLE_EQ(all_of_kind<FloatingRateCoupon>(received)[0].amount(0.04), 4.0 * 184 / 365);
        EXPECT_TRUE(paid.side == TradeSide::PayShort && paid.forward_index == MarketIndex::SOFR);
        EXPECT_TRUE(received.side == TradeSide::LongReceive && received.forward_index == MarketIndex::TermSOFR6m);
    }
}

TEST(MakeBasisSwap, RefusesMissingAndUnusableInputs) {
    using M = MakeBasisSwap;
    expect_required_in_order(basis_swap(), {{"Notional", &M::notional},
                                            {"Start date", &M::start},
                                            {"Maturity date", &M::maturity},
                                            {"Currency", &M::currency},
                                            {"Pay market index", &M::pay_index},
                                            {"Receive market index", &M::receive_index},
                                            {"Identifier", &M::identifier}});
    expect_term_checks(basis_swap(), "MakeBasisSwap");
}

MakeSwaption swaption() {
    return {.identifier = "W",
            .market_index = MarketIndex::SOFR,
            .currency = Currency::USD,
            .notional = 1.0,
            .strike = 0.04,
            .expiry = iso_date("2025-05-12"),
            .maturity = iso_date("2027-05-12")};
}

TEST(MakeSwaption, ItsUnderlyingReceivesTheStrikeFromTheExpiry) {
    MakeSwaption from_tenors = swaption();
    from_tenors.swaption_type = SwaptionType::Receiver;
    // Two months from 10 March is Saturday 10 May, which moves to Monday the 12th, the expiry that
    // the other maker states. The two years then count from there.
    from_tenors.expiry = months(2);
    from_tenors.maturity = years(2);
    const EuropeanSwaptionTrade payer = must(swaption().build());
    const EuropeanSwaptionTrade receiver = must(from_tenors.build_using(SampleMarket()));
    EXPECT_TRUE(payer.swaption_type == SwaptionType::Payer && receiver.swaption_type == SwaptionType::Receiver);
    // Payer and receiver share the same underlying, which receives the fixed rate in both cases;
    // the direction of the option lives in swaption_type alone.
    for (const EuropeanSwaptionTrade& trade : {payer, receiver}) {
        const Leg& fixed = trade.underlying.legs[0];
        EXPECT_EQ(trade.expiry, iso_date("2025-05-12"));
        EXPECT_EQ(trade.underlying.identifier, "W_underlying");
        EXPECT_EQ(accrual_dates(fixed), iso_dates("2025-05-12 2026-05-12 2027-05-12"));
        EXPECT_TRUE(fixed.side == TradeSide::LongReceive && fixed.fixed_rate->rate == 0.04);
    }

    // An explicit start tenor counts from the expiry, so 12 May plus two days is 14 May, and the
    // maturity tenor follows from that new start.
    from_tenors.start = days(2);
    EXPECT_EQ(accrual_dates(must(from_tenors.build_using(SampleMarket())).underlying.legs[0]),
              iso_dates("2025-05-14 2026-05-14 2027-05-14"));
}

TEST(MakeSwaption, RefusesMissingAndUnusableInputs) {
    using M = MakeSwaption;
    // The maturity is called "Swap tenor date" when it is missing but "Underlying maturity" in the
    // date checks below, so its two labels have to be kept apart.
    expect_required_in_order(swaption(), {{"Strike", &M::strike},
                                          {"Expiry", &M::expiry},
                                          {"Identifier", &M::identifier},
                                          {"Market index", &M::market_index},
                                          {"Currency", &M::currency},
                                          {"Swap tenor date", &M::maturity},
                                          {"Notional", &M::notional}});
    expect_date_checks(swaption(), "MakeSwaption", &M::expiry, "Expiry");
    expect_date_checks(swaption(), "MakeSwaption", &M::start, "Underlying start");
    expect_date_checks(swaption(), "MakeSwaption", &M::maturity, "Underlying maturity");
}

}  // namespace
}  // namespace dravik
