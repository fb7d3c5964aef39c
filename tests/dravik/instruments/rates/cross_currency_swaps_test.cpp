/*
 * Builds fix-float and float-float cross currency swaps and compares their legs with flows and
 * amounts worked out by hand. Two factory functions give the tests a complete maker on absolute
 * dates, which they build as it stands, rebuild from tenors against SampleMarket, or pass to the
 * shared maker checks. Both products take the same yen leg as their foreign side, so one helper
 * verifies it for either.
 */
#include "dravik/instruments/rates/cross_currency_swaps.hpp"

#include <gtest/gtest.h>

#include "tests/dravik/instruments/leg_text.hpp"
#include "tests/dravik/instruments/maker_checks.hpp"
#include "tests/dravik/time/dates.hpp"

namespace dravik {
namespace {

using Fixed = CrossCurrencyFixedLeg;
using Floating = CrossCurrencyFloatingLeg;

// Frequency and day counter stay unset, so the quarterly periods and the 365-day year that
// expect_yen_leg looks for arise without being given here.
Floating yen_leg() {
    return {.currency = Currency::JPY, .notional = 15000.0, .index = MarketIndex::TONAR, .spread = -0.002};
}

MakeFixFloatCrossCurrencySwap fix_float() {
    return {.identifier = "X",
            .start = iso_date("2025-03-15"),
            .maturity = iso_date("2025-09-15"),
            .domestic = {Currency::USD, 100.0, 0.04, RateDefinition{DayCounter::Thirty360}},
            .foreign = yen_leg()};
}

// Sets the side that fix_float leaves at its default, so the yen leg receives in this swap and
// pays in the other.
MakeFloatFloatCrossCurrencySwap float_float() {
    return {.identifier = "X",
            .side = TradeSide::PayShort,
            .start = iso_date("2025-03-15"),
            .maturity = iso_date("2025-09-15"),
            .domestic = {Currency::USD, 100.0, MarketIndex::SOFR, 0.0, Frequency::Once, DayCounter::Thirty360},
            .foreign = yen_leg()};
}

void expect_yen_leg(const Leg& leg, TradeSide side) {
    EXPECT_EQ(flows_of(leg), (Flows{"Disbursement 15000 2025-03-15", "Redemption 15000 2025-09-15",
                                    "FloatingRateCoupon 15000 2025-03-15 2025-06-15",
                                    "FloatingRateCoupon 15000 2025-06-15 2025-09-15"}));
    // 15000 * (0.005 - 0.002) is 45 a year, and 15 March to 15 June has 92 days. That end is a
    // Sunday, so the periods keep their unadjusted dates.
    EXPECT_DOUBLE_EQ(all_of_kind<FloatingRateCoupon>(leg)[0].amount(0.005), 45.0 * 92 / 365);
    EXPECT_TRUE(leg.side == side && leg.currency == Currency::JPY && leg.asset_class == AssetClass::Fx);
}

// Lets a caller's loop hold both builds to the same expectations. The build from absolute dates
// has to come first, because the tenors then overwrite them. Five days after SampleMarket's 10
// March is 15 March, and the six months run from that start; counted from 10 March they would end
// on 10 September instead of the 15th.
template <class Maker>
auto built_both_ways(Maker maker) {
    const auto from_dates = must(maker.build());
    maker.start = days(5);
    maker.maturity = months(6);
    return std::array{from_dates, must(maker.build_using(SampleMarket()))};
}

TEST(CrossCurrencySwaps, ExchangeEachLegsNotionalInItsOwnCurrency) {
    for (const auto& swap : built_both_ways(fix_float())) {
        EXPECT_EQ(flows_of(swap.legs[0]), (Flows{"Disbursement 100 2025-03-15", "Redemption 100 2025-09-15",
                                                 "FixedRateCoupon 100 2025-03-15 2025-09-15"}));
        // Thirty360 counts the half year as 180 days: 100 * 0.04 * 180 / 360 = 2.
        EXPECT_DOUBLE_EQ(all_of_kind<FixedRateCoupon>(swap.legs[0])[0].amount(), 2.0);
        EXPECT_TRUE(swap.legs[0].side == TradeSide::LongReceive && swap.legs[0].currency == Currency::USD);
        EXPECT_TRUE(swap.domestic_currency == Currency::USD && swap.foreign_currency == Currency::JPY);
        expect_yen_leg(swap.legs[1], TradeSide::PayShort);
    }
    for (const auto& swap : built_both_ways(float_float())) {
        // Frequency::Once makes the half year a single coupon, hence 2 again; a quarterly first
        // coupon would give 1.
        EXPECT_DOUBLE_EQ(all_of_kind<FloatingRateCoupon>(swap.legs[0])[0].amount(0.04), 2.0);
        EXPECT_TRUE(swap.domestic_index == MarketIndex::SOFR && swap.foreign_index == MarketIndex::TONAR);
        expect_yen_leg(swap.legs[1], TradeSide::LongReceive);
    }
}

TEST(CrossCurrencySwaps, FixFloatRefusesMissingAndUnusableInputs) {
    using M = MakeFixFloatCrossCurrencySwap;
    // A row holds one member pointer for an input of the maker itself and two for an input inside
    // one of its legs.
    expect_required_in_order(fix_float(), {{"Start date", &M::start},
                                           {"Maturity date", &M::maturity},
                                           {"Domestic notional", &M::domestic, &Fixed::notional},
                                           {"Foreign notional", &M::foreign, &Floating::notional},
                                           {"Fixed rate", &M::domestic, &Fixed::fixed_rate},
                                           {"Rate definition", &M::domestic, &Fixed::rate_definition},
                                           {"Domestic currency", &M::domestic, &Fixed::currency},
                                           {"Foreign currency", &M::foreign, &Floating::currency},
                                           {"Foreign market index", &M::foreign, &Floating::index},
                                           {"Identifier", &M::identifier}});
    expect_term_checks(fix_float(), "MakeFixFloatCrossCurrencySwap");
}

TEST(CrossCurrencySwaps, FloatFloatRefusesMissingAndUnusableInputs) {
    using M = MakeFloatFloatCrossCurrencySwap;
    expect_required_in_order(float_float(), {{"Foreign notional", &M::foreign, &Floating::notional},
                                             {"Domestic currency", &M::domestic, &Floating::currency},
                                             {"Foreign currency", &M::foreign, &Floating::currency},
                                             {"Domestic market index", &M::domestic, &Floating::index},
                                             {"Foreign market index", &M::foreign, &Floating::index},
                                             {"Identifier", &M::identifier}});
    expect_term_checks(float_float(), "MakeFloatFloatCrossCurrencySwap");
}

}  // namespace
}  // namespace dravik
