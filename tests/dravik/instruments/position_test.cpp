/*
 * Checks how create_position joins a shared contract with a trade date, a side and terms into a
 * typed position. The helpers build small contracts through the makers, and held unpacks the
 * position type that a test expects. Depending on the contract, sizing rewrites the legs or leaves
 * them and records only the position's notional. The tests therefore look at both the resulting
 * legs and the position's own fields, and the last one lists the terms that are refused.
 */
#include "dravik/instruments/position.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/dravik/instruments/leg_text.hpp"
#include "tests/dravik/instruments/sample_market.hpp"
#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum TradeSide;

constexpr Date start = Date::from_ymd(2025, 3, 10);
constexpr Date maturity = Date::from_ymd(2025, 6, 10);
constexpr BondPricingAnchor clean_price{BondAnchorKind::CleanPrice, 101.5};

// The notional is stored beside the trade as the base that a position is scaled from. Zero is
// allowed here, and a test below needs such a contract.
InstrumentContract swap_of(double notional) {
    MakeSwap maker{"S", MarketIndex::SOFR, Currency::USD, notional, 0.04};
    maker.start = start;
    maker.maturity = maturity;
    return {must(maker.build()), notional};
}

// The domestic side stays at 100, so the tests vary only the foreign base, the contract's third
// value.
InstrumentContract cross_currency_swap_of(double foreign_notional) {
    const MakeFloatFloatCrossCurrencySwap maker{.identifier = "X",
                                                .start = start,
                                                .maturity = maturity,
                                                .domestic = {Currency::USD, 100.0, MarketIndex::SOFR},
                                                .foreign = {Currency::EUR, foreign_notional, MarketIndex::ESTR}};
    return {must(maker.build()), 100.0, foreign_notional};
}

// Serves bond and deposit makers alike, because both have the fields named here; a maker without
// one of them would not compile.
template <class Maker>
InstrumentContract fixed_income() {
    return {must(Maker{.identifier = "B",
                       .currency = Currency::USD,
                       .notional = 100.0,
                       .rate = 0.05,
                       .rate_definition = RateDefinition(),
                       .start = start,
                       .maturity = maturity}
                     .build()),
            100.0};
}

template <class Contract>
Position<Contract> held(const InstrumentContract& contract, TradeSide side, const PositionTerms& terms) {
    // std::get throws if the contract yields another kind of position, so the template argument is
    // itself a check.
    return std::get<Position<Contract>>(must(create_position(contract, start, side, terms)));
}

TEST(Position, SizesAndTurnsBothLegsOfASwapAndLeavesTheContractAlone) {
    const InstrumentContract contract = swap_of(100.0);
    const auto position = held<SwapTrade>(contract, PayShort, {.notional = 250.0});
    const auto& [fixed, floating] = position.contract->legs;
    EXPECT_EQ(flows_of(floating), (Flows{"Disbursement 250 2025-03-10", "Redemption 250 2025-06-10",
                                         "FloatingRateCoupon 250 2025-03-10 2025-06-10"}));
    // The contract's 100 becomes 250, so a year's interest is 250 * 0.04 = 10, of which 92 of 360
    // days accrue.
    EXPECT_DOUBLE_EQ(all_of_kind<FixedRateCoupon>(fixed)[0].amount(), 10.0 * 92 / 360);
    // PayShort turns both legs from the sides they have in the contract, where the fixed leg
    // receives.
    EXPECT_TRUE(fixed.side == PayShort && floating.side == LongReceive);
    EXPECT_TRUE(position.notional == 250.0 && position.side == PayShort);

    // Made from the same contract after the 250 position. Its legs still show 100, so sizing
    // worked on a copy; empty terms take the contract's notional.
    const auto as_written = held<SwapTrade>(contract, LongReceive, {});
    EXPECT_EQ(flows_of(as_written.contract->legs[0])[0], "Disbursement 100 2025-03-10");
    EXPECT_TRUE(as_written.notional == 100.0 && as_written.contract->legs[0].side == LongReceive);
    EXPECT_EQ(held<SwapTrade>(contract, PayShort, {}).contract->legs[0].side, PayShort);
}

TEST(Position, SizesEachLegOfACrossCurrencySwapByItsOwnNotional) {
    // The contract has 100 domestic and 80 foreign. A notional left out keeps the contract's value
    // and does not follow the other: halving the domestic side leaves the foreign one at 80. Zero
    // is a size like any other.
    const std::tuple<PositionTerms, double, double> cases[] = {
        {{.notional = 50.0}, 50.0, 80.0}, {{.foreign_notional = 20.0}, 100.0, 20.0}, {{0.0, 160.0}, 0.0, 160.0}};
    for (const auto& [terms, domestic, foreign] : cases) {
        const auto position = held<FloatFloatCrossCurrencySwapTrade>(cross_currency_swap_of(80.0), LongReceive, terms);
        EXPECT_EQ(all_of_kind<Coupon>(position.contract->legs[0])[0].notional, domestic);
        EXPECT_EQ(all_of_kind<Coupon>(position.contract->legs[1])[0].notional, foreign);
        EXPECT_EQ(position.foreign_notional, foreign);
    }
}

TEST(Position, AShortDepositPaysItsLegButAShortBondLeavesThatToItsPricer) {
    // The terms are positional here, and 50 is the notional, half of the contract's 100. The leg
    // is copied out of a position that ends with this statement.
    const Leg deposit =
        held<FixedRateDepositTrade>(fixed_income<MakeFixedRateDeposit>(), PayShort, {50.0}).contract->leg;
    EXPECT_TRUE(deposit.side == PayShort && all_of_kind<Redemption>(deposit)[0].amount == 50.0);

    const FixedRateBondTrade bond = held<FixedRateBond>(fixed_income<MakeFixedRateBond>(), PayShort,
                                                        {50.0, {}, clean_price, maturity, DayCounter::Thirty360});
    // The bond's leg is scaled but still receives. Its direction is kept only in the position's
    // side, so code that reads the leg alone would miss that the bond is short.
    EXPECT_TRUE(bond.contract->leg.side == LongReceive &&
                all_of_kind<Redemption>(bond.contract->leg)[0].amount == 50.0);
    EXPECT_TRUE(bond.side == PayShort && bond.pricing_anchor.value == 101.5);
    EXPECT_TRUE(bond.settlement_date == maturity && bond.spread_day_counter == DayCounter::Thirty360);
}

TEST(Position, AContractTradedInUnitsIsHeldUnchangedEvenWhenItHasLegs) {
    const InstrumentContract swaption(
        EuropeanSwaptionTrade{"W", *std::get<SharedContract<SwapTrade>>(swap_of(1.0).trade)}, 1.0);
    // The 5e6 counts units of a contract written on 1.0. The underlying swap's legs must not be
    // scaled as well, or the size would be applied twice.
    const auto position = held<EuropeanSwaptionTrade>(swaption, PayShort, {.notional = 5e6});
    EXPECT_EQ(position.contract, std::get<SharedContract<EuropeanSwaptionTrade>>(swaption.trade));
    EXPECT_TRUE(position.notional == 5e6 && position.side == PayShort);
}

TEST(Position, IsNamedAfterItsContractAndDatedFromTheEvaluationDate) {
    const InstrumentContract cds(CdsTrade{"C"}, 1.0);
    const AnyPosition position = must(create_position_at_tenor(cds, SampleMarket(), days(5), LongReceive));
    // Five calendar days after the market's evaluation date of 10 March; the 15th is a Saturday
    // and is not adjusted.
    EXPECT_EQ(holding_of(position).trade_date, iso_date("2025-03-15"));
    // A contract's kind and a position's kind are separate names for the same instrument, so
    // neither can stand in for the other.
    EXPECT_TRUE(cds.kind() == "CreditDefaultSwap" && cds.identifier() == "C" && identifier_of(position) == "C");
    EXPECT_EQ(position_kind(position), "CdsTrade");
    EXPECT_EQ(position_kind(fixed_income<MakeFixedRateBond>()), "FixedRateBondTrade");
    // A tenor beyond the date range comes back as an error in the result, as with the makers.
    EXPECT_EQ(error_of(create_position_at_tenor(cds, SampleMarket(), years(300'000), LongReceive)),
              "Invalid value error: Date advancement is outside the supported date range");
}

TEST(Position, RefusesTermsThatDoNotFitTheContract) {
    const InstrumentContract bond = fixed_income<MakeFixedRateBond>();
    const auto anchored = [](BondAnchorKind kind, double value) {
        return PositionTerms{.pricing_anchor = BondPricingAnchor{kind, value}};
    };
    // Negative zero passes because it is not less than zero. A swap given both a foreign notional
    // and a price anchor reports the foreign notional first. A contract of zero cannot become 5,
    // as no factor leads there, yet it can be held as it is. Prices must be positive, while a
    // spread may be negative.
    const std::tuple<InstrumentContract, PositionTerms, const char*> cases[] = {
        {swap_of(100.0), {-1.0}, "position notional must be finite and nonnegative"},
        {swap_of(100.0), {INFINITY}, "position notional must be finite and nonnegative"},
        {swap_of(100.0), {-0.0}, "(succeeded)"},
        {swap_of(100.0), {1.0, 1.0, clean_price}, "foreign_notional requires a cross-currency swap"},
        {swap_of(100.0),
         {.settlement_date = start},
         "pricing anchor, settlement date and spread day counter require a bond"},
        {swap_of(0.0), {5.0}, "cannot resize a zero-notional contract"},
        {swap_of(0.0), {}, "(succeeded)"},
        {cross_currency_swap_of(80.0), {1.0, NAN}, "foreign notional must be finite and nonnegative"},
        {cross_currency_swap_of(0.0), {1.0, 1.0}, "cannot resize zero foreign principal"},
        {bond, {}, "bond positions require a pricing_anchor and anchor_value"},
        {bond, anchored(BondAnchorKind::DirtyPrice, 0.0),
         "Invalid value error: Clean and dirty bond prices must be positive"},
        {bond, anchored(BondAnchorKind::ZSpread, NAN), "Invalid value error: Bond pricing anchor must be finite"},
        {bond, anchored(BondAnchorKind::ZSpread, -0.001), "(succeeded)"},
    };
    for (const auto& [contract, terms, error] : cases)
        EXPECT_EQ(error_of(create_position(contract, start, LongReceive, terms)), error);

    // The leg is passed directly to scale_leg, with a flow that can be scaled ahead of one that
    // cannot, so the refusal has to come from looking past the first flow.
    EXPECT_EQ(error_of(scale_leg({.cashflows = {Redemption{}, OptionEmbeddedCashflow{}}}, 2.0, LongReceive)),
              "position sizing does not support option-embedded cashflows");
}

}  // namespace
}  // namespace dravik
