/*
 * Prices bonds from an anchor, which is a clean price, a dirty price or a spread over the discount
 * curve, and checks the measures that follow from it. The helpers make a contract, wrap it with
 * its anchor, side and settlement date into a position, and run it through one shared pricer
 * against a sample market. Expected numbers come from closed formulas, from finite differences or
 * from pricing the same bond by another anchor. The later tests cover a floating leg and the
 * refusals, whose messages are compared as text.
 */
#include "dravik/pricers/bonds/bond_pricer.hpp"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "tests/dravik/pricers/pricing_checks.hpp"

namespace dravik {
namespace {

using enum BondAnchorKind;
using enum Compounding;

constexpr Date today = sample_market_date;
constexpr double face = 1e6;
constexpr double coupon = 0.0425;

// The map has curves for USD and EUR alone, which is why the GBP bond further down is refused.
const BondPricer pricer(std::make_shared<FixedIncomeDiscountPolicy>(
    std::map<Currency, MarketIndex>{{Currency::USD, MarketIndex::SOFR}, {Currency::EUR, MarketIndex::ESTR}}, false));

/// Semiannual, 30/360.
FixedRateBond bond(Date start, int tenor, Compounding compounding = Compounded, Currency currency = Currency::USD) {
    return must(
        MakeFixedRateBond{.identifier = "bond",
                          .currency = currency,
                          .notional = face,
                          .rate = coupon,
                          .rate_definition = RateDefinition{DayCounter::Thirty360, compounding, Frequency::Semiannual},
                          .start = start,
                          .maturity = must(start.advance(years(tenor)))}
            .build());
}

/// Its third coupon has accrued for 55 days of 360.
FixedRateBond seasoned_bond(Currency currency = Currency::USD) {
    // The bond runs from 15 January 2024 to January 2030. Two coupons are already paid, and the
    // days from 15 January to 10 March 2025 count as 55 under 30/360.
    return bond(Date::from_ymd(2024, 1, 15), 6, Compounded, currency);
}

AnyPosition held_at(BondPricingAnchor anchor, FixedRateBond contract, std::optional<Date> settlement_date = {},
                    TradeSide side = TradeSide::LongReceive) {
    return position_in(std::move(contract), side, {.pricing_anchor = anchor, .settlement_date = settlement_date});
}

EvaluationResults analytics(const AnyPosition& trade, const MarketData& market) {
    return must(priced(pricer, trade, market,
                       {Measure::Value, Measure::YieldToMaturity, Measure::ModifiedDuration, Measure::ZSpread}));
}

TEST(BondPricer, AParBondYieldsItsCouponWithTheTextbookDuration) {
    const MarketData market(usd_market());
    for (const int tenor : {1, 10, 30}) {
        const EvaluationResults results = analytics(held_at({CleanPrice, 100.0}, bond(today, tenor)), market);
        EXPECT_NEAR(*results.price, face, 1e-6);
        EXPECT_NEAR(*results.yield_to_maturity, coupon, 1e-13);
        // At par the duration reduces to an annuity formula. For one year it is (1 - 1.02125^-2) /
        // 0.0425, about 0.969.
        EXPECT_NEAR(*results.modified_duration, (1.0 - std::pow(1.0 + coupon / 2.0, -2.0 * tenor)) / coupon, 1e-11);
    }
}

TEST(BondPricer, SolvesTheYieldOfALongBondUnderEveryCompounding) {
    using Factor = double (*)(double yield, double time);
    const Factor simple = [](double yield, double time) { return 1.0 / (1.0 + yield * time); };
    const Factor compounded = [](double yield, double time) { return std::pow(1.0 + yield / 2.0, -2.0 * time); };
    const Factor continuous = [](double yield, double time) { return std::exp(-yield * time); };
    struct Case {
        Compounding compounding;
        Factor first_coupon;
        Factor later;
    };
    const MarketData market(usd_market());
    // The mixed rules switch after the first coupon period of half a year. The first coupon is
    // 0.25 years away and falls under the first rule, and the later flows, from 0.75 years on,
    // fall under the second.
    for (const Case& rule : {Case{Simple, simple, simple},
                             {Compounded, compounded, compounded},
                             {Continuous, continuous, continuous},
                             {SimpleThenCompounded, simple, compounded},
                             {CompoundedThenSimple, compounded, simple}}) {
        const auto dirty_price = [&](double yield) {
            // The bond began three months before the evaluation date, so its 60 coupons of 2.125
            // per 100 are due at 0.25, 0.75 and so on up to 29.75 years, where the principal is
            // also paid. The quarter and half steps are exact in binary, so the loop below ends at
            // 29.75 without drift.
            double total = 100.0 * rule.later(yield, 29.75) + 50.0 * coupon * rule.first_coupon(yield, 0.25);
            for (double time = 0.75; time < 30.0; time += 0.5)
                total += 50.0 * coupon * rule.later(yield, time);
            return total;
        };
        // The negative yield must stay above -1 / 29.75, about -0.0336. Below that the simple
        // discount factor of the last payment is no longer positive and the reference price loses
        // its meaning.
        for (const double yield : {-0.03, 0.05, 0.9}) {
            const FixedRateBond contract = bond(Date::from_ymd(2024, 12, 10), 30, rule.compounding);
            const EvaluationResults results = analytics(held_at({DirtyPrice, dirty_price(yield)}, contract), market);
            // Modified duration is minus the derivative of the logarithm of the price, taken here
            // as a central difference over a yield step of 2e-7. The tolerance is relative because
            // durations vary widely between the cases.
            const double duration = std::log(dirty_price(yield - 1e-7) / dirty_price(yield + 1e-7)) / 2e-7;
            EXPECT_NEAR(*results.yield_to_maturity, yield, 1e-12) << to_string(rule.compounding);
            EXPECT_NEAR(*results.modified_duration, duration, 1e-7 * duration) << to_string(rule.compounding);
        }
    }
}

TEST(BondPricer, CleanPriceDirtyPriceAndSpreadAgreeInMidPeriod) {
    const MarketData market(usd_market());
    // The accrued interest is 4.25 * 55 / 360, about 0.6493, so the dirty price is about 97.6493
    // per 100.
    const double dirty_price = 97.0 + 100.0 * coupon * 55.0 / 360.0;
    const EvaluationResults clean = analytics(held_at({CleanPrice, 97.0}, seasoned_bond()), market);
    EXPECT_NEAR(*clean.price, face * dirty_price / 100.0, 1e-6);
    // The spread solved from the clean price goes back in as an anchor, so this also checks that
    // solving for the spread and pricing from it are inverse to each other.
    for (const BondPricingAnchor anchor : {BondPricingAnchor{DirtyPrice, dirty_price}, {ZSpread, *clean.z_spread}}) {
        const EvaluationResults same = analytics(held_at(anchor, seasoned_bond()), market);
        EXPECT_NEAR(*same.price, *clean.price, 1e-6);
        EXPECT_NEAR(*same.z_spread, *clean.z_spread, 1e-13);
        EXPECT_NEAR(*same.yield_to_maturity, *clean.yield_to_maturity, 1e-13);
    }
}

TEST(BondPricer, APriceAppliesAtSettlementWithoutTheCouponPaidThatDay) {
    MarketInputs inputs = empty_market();
    add_flat_curve(inputs, MarketIndex::SOFR, Currency::USD, 0.03);
    const MarketData market(inputs);
    // Settlement falls on a coupon date. The coupon paid that day belongs to the seller and the
    // next has accrued nothing, so clean and dirty price are both 100 and the yield equals the
    // coupon.
    const Date settlement = Date::from_ymd(2025, 7, 15);
    const auto from_settlement = [&](DayCounter spread_day_counter) {
        const PositionTerms terms{.pricing_anchor = BondPricingAnchor{CleanPrice, 100.0},
                                  .settlement_date = settlement,
                                  .spread_day_counter = spread_day_counter};
        return analytics(position_in(seasoned_bond(), TradeSide::LongReceive, terms), market);
    };
    const EvaluationResults results = analytics(held_at({CleanPrice, 100.0}, seasoned_bond(), settlement), market);
    EXPECT_NEAR(*results.yield_to_maturity, coupon, 1e-13);
    // The price of 100 holds at settlement, 127 days after the evaluation date. Today's value
    // discounts it over those days at the flat 3% plus the spread, both continuous under
    // Actual365.
    EXPECT_NEAR(*results.price, face * std::exp(-(0.03 + *results.z_spread) * 127.0 / 365.0), 1e-6);
    // The discounting must not depend on how the spread counts days, so s * d / 360 equals z * d /
    // 365 and the Actual360 spread is smaller by 360 / 365.
    EXPECT_NEAR(*from_settlement(DayCounter::Actual360).z_spread, *results.z_spread * 360.0 / 365.0, 1e-13);
}

TEST(BondPricer, SideSizeAndCurrencyChangeOnlyTheValue) {
    const MarketData market(usd_and_eur_market());
    const PositionTerms terms{.notional = 3.0 * face, .pricing_anchor = BondPricingAnchor{DirtyPrice, 104.0}};
    const EvaluationResults bought = analytics(held_at({DirtyPrice, 104.0}, seasoned_bond(Currency::EUR)), market);
    const EvaluationResults sold =
        analytics(position_in(seasoned_bond(Currency::EUR), TradeSide::PayShort, terms, face), market);
    // The value is reported in dollars: three times the face at 104% and 1.08 dollars per euro
    // gives -3,369,600. Spread, yield and duration are ratios or rates, so side, size and
    // conversion cancel out of them.
    EXPECT_NEAR(*sold.price, -3.0 * face * 1.04 * 1.08, 1e-6);
    EXPECT_NEAR(*sold.z_spread, *bought.z_spread, 1e-13);
    EXPECT_NEAR(*sold.yield_to_maturity, *bought.yield_to_maturity, 1e-13);
    EXPECT_NEAR(*sold.modified_duration, *bought.modified_duration, 1e-12);
}

TEST(BondPricer, TheTableShowsTheWholeLegFromThePositionsSide) {
    const AnyPosition sold = held_at({ZSpread, 0.0}, seasoned_bond(), {}, TradeSide::PayShort);
    const EvaluationResults results =
        must(priced(pricer, sold, MarketData(usd_market()), {Measure::Cashflows, Measure::FairRate}));
    const CashflowTable& table = results.cashflows.value();
    // Two principal rows come first, followed by twelve semiannual coupons over six years. Coupons
    // paid before the evaluation date stay in the table, and the signs are the seller's, so the
    // initial disbursement is positive and the later payments negative.
    ASSERT_EQ(table.size(), 14U);
    EXPECT_EQ(table[0].type, CashflowType::Disbursement);
    EXPECT_EQ(table[0].amount, face);
    EXPECT_EQ(table[1].amount, -face);
    EXPECT_EQ(table[2].payment_date, Date::from_ymd(2024, 7, 15));
    EXPECT_NEAR(table[2].amount, -face * coupon / 2.0, 1e-9);
    // FairRate was requested but has no value for a bond, and it stays empty without failing the
    // call. The other measures are empty because they were not requested.
    EXPECT_FALSE(results.price || results.fair_rate || results.z_spread || results.sensitivities);
}

TEST(BondPricer, SensitivitiesEqualBumpsAtAFixedSpread) {
    const MarketInputs inputs = usd_and_eur_market();
    const MarketData market(inputs);
    for (const Currency currency : {Currency::USD, Currency::EUR}) {
        const auto sold_at = [&](double spread) {
            // The anchor is a spread because a price anchor would hold the value at settlement in
            // place while the curve moves, and the bumps would not show the curve risk.
            return held_at({ZSpread, spread}, seasoned_bond(currency), today.add_days(2), TradeSide::PayShort);
        };
        // The spread belongs to the position and not to the market inputs, so bumping inputs
        // cannot reproduce it. It is left out here and checked by its own difference below.
        EXPECT_EQ(disagreements_with_bumps(pricer, sold_at(0.01), inputs, {.ignored = {"bond.ZSpread"}}), "");

        const Sensitivities risk = sensitivities_of(pricer, sold_at(0.01), market);
        // The spread entry is last for the dollar bond, while for the euro bond one more entry
        // follows it.
        const Sensitivity& to_spread = risk.at(risk.size() - (currency == Currency::EUR ? 2 : 1));
        const double bumped =
            (price_of(pricer, sold_at(0.01001), market) - price_of(pricer, sold_at(0.00999), market)) / 2e-5;
        EXPECT_EQ(to_spread.label, "bond.ZSpread");
        // A short position gains when the spread widens, so bumped is positive and can scale the
        // tolerance.
        EXPECT_NEAR(to_spread.value, bumped, 1e-8 * bumped);
    }
}

TEST(BondPricer, SensitivitiesDependNeitherOnTheAnchorNorOnOtherRequests) {
    const MarketData market(usd_market());
    // Sensitivities appears twice and among other measures, so repeated requests and shared work
    // must not change the numbers. Under a price anchor the risk is that of the solved spread held
    // fixed, hence the comparison with a position anchored at that spread.
    const EvaluationResults results = must(priced(pricer, held_at({CleanPrice, 97.0}, seasoned_bond()), market,
                                                  {Measure::Sensitivities, Measure::ZSpread, Measure::ModifiedDuration,
                                                   Measure::Sensitivities, Measure::Cashflows}));
    EXPECT_EQ(values_of(*results.sensitivities),
              values_of(sensitivities_of(pricer, held_at({ZSpread, *results.z_spread}, seasoned_bond()), market)));
}

TEST(BondPricer, AFloaterIsWorthParOnItsOwnCurveAndAccruesAtItsFixing) {
    const auto floater = [](Date start) {
        const MakeFloatingRateNote maker{.identifier = "floater",
                                         .currency = Currency::USD,
                                         .forward_index = MarketIndex::TermSOFR3m,
                                         .notional = face,
                                         .spread = 0.0,
                                         .start = start,
                                         .maturity = must(start.advance(years(3)))};
        // The floating leg is placed in a FixedRateBond, the contract type that the helpers here
        // take. It has no fixed rate definition, which is why its yield is refused below.
        return FixedRateBond{.identifier = "floater", .leg = must(maker.build()).leg, .currency = Currency::USD};
    };
    // Projecting and discounting on the same index makes a new floater without spread worth its
    // face.
    const BondPricer on_its_index(
        std::make_shared<SingleCurveCSADiscountPolicy>(MarketIndex::TermSOFR3m, Currency::USD));
    MarketInputs inputs = usd_and_eur_market();
    EXPECT_NEAR(price_of(on_its_index, held_at({ZSpread, 0.0}, floater(today)), MarketData(inputs)), face, 1e-6);

    const Date start = today.add_days(-28);
    const AnyPosition running = held_at({CleanPrice, 100.0}, floater(start));
    // The running coupon was set 28 days ago, so the curve cannot supply its rate and pricing
    // fails until the fixing is stored. MarketData is built again from the inputs for each call,
    // so the added fixing is seen.
    EXPECT_FALSE(priced(pricer, running, MarketData(inputs), {Measure::Value}));
    add_fixing(inputs, MarketIndex::TermSOFR3m, start, 0.045);
    const EvaluationResults results =
        must(priced(pricer, running, MarketData(inputs), {Measure::Value, Measure::Cashflows}));
    // The accrued part is 0.045 * 28 / 360 = 0.0035, giving a value of 1,003,500.
    EXPECT_NEAR(*results.price, face * (1.0 + 0.045 * 28.0 / 360.0), 1e-6);
    EXPECT_EQ(results.cashflows->at(2).fixing, 0.045);
    EXPECT_EQ(error_of(priced(pricer, running, MarketData(inputs), {Measure::YieldToMaturity})),
              "Value not set error: Fixed bond rate definition");
    EXPECT_EQ(disagreements_with_bumps(pricer, held_at({ZSpread, 0.01}, floater(start)), inputs,
                                       {.ignored = {"floater.ZSpread"}}),
              "");
}

TEST(BondPricer, RefusesWhatItCannotPrice) {
    const MarketData market(usd_market());
    const auto refusal = [&](const AnyPosition& trade, RequestItem request = Measure::ZSpread) {
        return error_of(priced(pricer, trade, market, {request}));
    };
    const AnyPosition at_par = held_at({CleanPrice, 100.0}, seasoned_bond());
    FixedRateBond perpetual = seasoned_bond();
    std::erase_if(perpetual.leg.cashflows, [](const Cashflow& flow) { return as<Redemption>(flow) != nullptr; });
    FixedRateBond with_fee = seasoned_bond();
    // The fee was due yesterday and would not count in the price, yet it is refused: the kinds of
    // cashflow are checked over the whole leg.
    with_fee.leg.cashflows.emplace_back(ConstantAmount{100.0, today.add_days(-1)});

    // The bond from March 2020 matures on the evaluation date itself, so a flow paid on the
    // settlement date counts as gone. With a spread of -1e3 the growth factor passes the largest
    // double after about 0.71 years, which gives the nonfinite price.
    const std::pair<std::string, std::string> invalid[]{
        {refusal(held_at({OAS, 0.01}, seasoned_bond())), "OAS requires a bond with an issuer call schedule"},
        {refusal(at_par, Measure::OAS), "OAS is not defined for a bond without an issuer call schedule"},
        {refusal(held_at({ZSpread, 0.0}, seasoned_bond(), today.add_days(-1))),
         "Bond settlement date cannot precede the evaluation date"},
        {refusal(held_at({ZSpread, 0.0}, seasoned_bond(Currency::GBP))),
         "No discount curve configured for currency GBP"},
        {refusal(held_at({ZSpread, 0.0}, bond(Date::from_ymd(2020, 3, 10), 5))),
         "Bond has no cashflows after settlement"},
        {refusal(held_at({ZSpread, 0.0}, perpetual)), "Bond has no outstanding principal after settlement"},
        {refusal(held_at({ZSpread, 0.0}, with_fee)),
         "Bond pricing engines support fixed, floating, capped/floored coupons and redemptions only"},
        {refusal(held_at({ZSpread, -1e3}, seasoned_bond())), "Nonfinite price for bond"},
    };
    for (const auto& [error, message] : invalid)
        EXPECT_EQ(error, "Invalid value error: " + message);
    // The request list is empty, so the policy must be checked before any measure is looked at.
    EXPECT_EQ(error_of(priced(BondPricer(nullptr), at_par, market, {})), "Value not set error: Bond discount policy");
    // The search stops at a rate of -10. Over less than five years that multiplies a payment by
    // roughly 1e21, far short of the 1e28 times face that this price asks for.
    EXPECT_TRUE(refusal(held_at({CleanPrice, 1e30}, seasoned_bond()))
                    .starts_with("Solver error: Could not bracket bond root: f(-10)="));
}

}  // namespace
}  // namespace dravik
