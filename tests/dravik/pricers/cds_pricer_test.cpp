/*
 * Credit default swaps are priced on a curve stripped from four ACME spreads, and the results are
 * held against those quotes, a one-period hand calculation, curve bumps and the expected error
 * texts. with_credit adds the credit curve to a market, cds and euro_cds fill in the trade terms,
 * and held builds them into a position of ten million. The shared pricer discounts as its
 * collateral policy says, whereas CdsPricer(nullptr) falls back on the index that the swap names.
 */
#include "dravik/pricers/cds_pricer.hpp"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "tests/dravik/pricers/pricing_checks.hpp"

namespace dravik {
namespace {

// The literal 10 March 2024 used below is tied to this date: a three-year swap from then must end
// two years from today, and a one-year swap must already be over. A new market date needs new
// literals.
constexpr Date today = sample_market_date;
const MarketIndex acme = MarketIndex::credit("ACME");
const CdsPricer pricer(sofr_collateral());
// Keyed by tenor in years, so iteration runs from 1 to 10 and the ten-year quote is added last;
// the check on the last sensitivity label relies on that order.
const std::map<int, double> spread_by_tenor{{1, 0.006}, {3, 0.009}, {5, 0.0125}, {10, 0.015}};

/// The credit curve is stripped on `index`.
MarketInputs with_credit(MarketInputs market, const MarketIndex& index = MarketIndex::SOFR) {
    QuoteRows quotes;
    for (const auto& [tenor, spread] : spread_by_tenor)
        quotes.emplace_back(formatted("cds_ACME_USD_{}Y", tenor), spread);
    // A recovery of 0.4 is what makes the loss 0.6 per unit of notional in the hand sum below.
    market.credit_curve_configurations.push_back(
        {.market_index = acme, .discount_index = index, .recovery = 0.4, .quotes = add_quotes(market, quotes)});
    return market;
}

MakeCreditDefaultSwap cds(Date start, Period tenor) {
    return {.identifier = "cds",
            .credit_index = acme,
            .discount_index = MarketIndex::SOFR,
            .currency = Currency::USD,
            .spread = 0.01,
            .start = start,
            .maturity = must(start.advance(tenor))};
}

MakeCreditDefaultSwap euro_cds() {
    // Begun 40 days ago, so its first premium period is already running.
    MakeCreditDefaultSwap maker = cds(today.add_days(-40), years(6));
    maker.currency = Currency::EUR;
    maker.discount_index = MarketIndex::ESTR;
    return maker;
}

AnyPosition held(const MakeCreditDefaultSwap& maker, TradeSide side = TradeSide::LongReceive) {
    return position_in(must(maker.build()), side, {.notional = 1e7});
}

TEST(CdsPricer, ParSpreadsReturnTheCreditCurvesQuotes) {
    const MarketData market(with_credit(usd_market()));
    for (const auto& [tenor, spread] : spread_by_tenor) {
        MakeCreditDefaultSwap maker = cds(today, years(tenor));
        // The par spread depends neither on the side held nor on the contract's own spread, which
        // is still 0.01 here.
        EXPECT_NEAR(fair_rate_of(pricer, held(maker, TradeSide::PayShort), market), spread, 1e-11) << tenor;
        maker.spread = spread;
        // On a notional of 1e7, 1e-4 is one part in 1e11, the same precision as the spread check
        // above.
        EXPECT_NEAR(price_of(pricer, held(maker), market), 0.0, 1e-4) << tenor;
    }
}

TEST(CdsPricer, OnePeriodEqualsAHandSumWhetherRunningOrForward) {
    const MarketData market(with_credit(usd_market()));
    const SharedCurve discount = must(market.discount_curve(MarketIndex::SOFR))->curve;
    const SharedCurve survival = must(market.credit_curve(acme))->curve;
    for (const Date start : {today.add_days(-60), today.add_days(400)}) {
        const MakeCreditDefaultSwap maker = cds(start, months(3));
        const Date end = *maker.maturity.date;
        // For the running swap, survival counts from today: the days already past carry no default
        // risk.
        const double opening = must(survival->discount(std::max(start, today)));
        const double closing = must(survival->discount(end));
        // The premium accrues over the whole period, including the 60 days already gone for the
        // running swap. Averaging the two survival probabilities charges it in full on survival
        // and by half on a default within the period.
        const double premium = 0.01 * end.days_since(start) / 360.0 * (opening + closing) / 2.0;
        // A long position holds the protection: it receives 0.6 on default and pays the premium,
        // both discounted from the period's end.
        const double expected = 1e7 * must(discount->discount(end)) * (0.6 * (opening - closing) - premium);
        EXPECT_NEAR(price_of(pricer, held(maker), market), expected, 1e-8);
        EXPECT_NEAR(price_of(pricer, held(maker, TradeSide::PayShort), market), -expected, 1e-8);
    }
    // The premium paid today and those before it no longer count.
    EXPECT_EQ(price_of(pricer, held(cds(Date::from_ymd(2024, 3, 10), years(3))), market),
              price_of(pricer, held(cds(today, years(2))), market));
}

TEST(CdsPricer, AForeignSwapIsDiscountedOnTheCollateralCurveAndConverted) {
    const MarketData market(with_credit(usd_and_eur_market()));
    MakeCreditDefaultSwap unconverted = euro_cds();
    unconverted.currency = Currency::USD;
    // The policy picks this same curve for a euro trade. Naming it outright lets the pricer
    // without a policy use it, and the dollar currency leaves the result unconverted, hence the
    // factor 1.08 below.
    unconverted.discount_index = MarketIndex::collateral(Currency::EUR, Currency::USD);
    EXPECT_NEAR(price_of(pricer, held(euro_cds()), market),
                1.08 * price_of(CdsPricer(nullptr), held(unconverted), market), 1e-8);
}

TEST(CdsPricer, OnlyTheValueNeedsAnExchangeRate) {
    MarketInputs inputs = with_credit(usd_market());
    add_flat_curve(inputs, MarketIndex::ESTR, Currency::EUR, 0.024);
    // Without a policy both requests discount on the ESTR curve just added. The par spread is a
    // ratio from which the currency cancels, whereas the value is reported in dollars and this
    // market has no EUR/USD rate.
    const CdsPricer on_its_own_index(nullptr);
    EXPECT_TRUE(priced(on_its_own_index, held(euro_cds()), MarketData(inputs), {Measure::FairRate}));
    EXPECT_FALSE(priced(on_its_own_index, held(euro_cds()), MarketData(inputs), {Measure::Value}));
}

TEST(CdsPricer, SensitivitiesEqualBumpsWithTheCreditCurveHeldFixed) {
    // Stripped on a curve of its own, the credit curve stays where it is when the discount curve is bumped.
    MarketInputs inputs = usd_and_eur_market();
    add_flat_curve(inputs, MarketIndex::FedFunds, Currency::USD, 0.04);
    // With the default SOFR, the spreads would be stripped again on the very curve being bumped,
    // and the credit curve would move with it.
    inputs = with_credit(inputs, MarketIndex::FedFunds);
    // The first swap has yet to start and stays in dollars; the second is running and also depends
    // on the exchange rate.
    for (const AnyPosition& trade : {held(cds(today.add_days(100), years(7)), TradeSide::PayShort), held(euro_cds())}) {
        EXPECT_EQ(disagreements_with_bumps(pricer, trade, inputs, {1e-4, {"zerorate_USD"}}), "");
        EXPECT_EQ(disagreements_with_bumps(pricer, trade, inputs, {1e-6, {"zerorate_USD", "cds"}}), "");
    }
}

TEST(CdsPricer, ABlankDiscountIndexIsThePolicysChoice) {
    const MarketData market(with_credit(usd_market()));
    MakeCreditDefaultSwap blank = cds(today, years(5));
    blank.discount_index = MarketIndex();
    const AnyPosition named = held(cds(today, years(5)));
    const EvaluationResults chosen =
        must(priced(pricer, held(blank), market, {Measure::Value, Measure::FairRate, Measure::Sensitivities}));
    // Equality is exact because the policy's choice and the named index lead to the same SOFR
    // curve.
    EXPECT_EQ(chosen.price, price_of(pricer, named, market));
    EXPECT_EQ(chosen.fair_rate, fair_rate_of(pricer, named, market));
    EXPECT_EQ(labels_of(*chosen.sensitivities), labels_of(sensitivities_of(pricer, named, market)));
    EXPECT_EQ(values_of(*chosen.sensitivities), values_of(sensitivities_of(pricer, named, market)));
    // Without a policy nothing chooses, even where the market has a curve of the swap's currency.
    EXPECT_EQ(error_of(priced(CdsPricer(nullptr), held(blank), market, {Measure::FairRate})),
              "Invalid value error: CDS discount index is blank; supply a discount index or a discount policy");
}

TEST(CdsPricer, MeasuresDoNotDependOnWhatElseIsRequested) {
    const MarketData market(with_credit(usd_market()));
    const AnyPosition trade = held(cds(today, years(4)));
    // Sensitivities are asked for first and twice, so a result that leaned on an earlier measure,
    // or added up repeats, would show.
    const EvaluationResults results = must(priced(
        pricer, trade, market,
        {Measure::Sensitivities, Measure::FairRate, Measure::Cashflows, Measure::Sensitivities, Measure::Value}));
    EXPECT_EQ(values_of(*results.sensitivities), values_of(sensitivities_of(pricer, trade, market)));
    EXPECT_EQ(results.price, price_of(pricer, trade, market));
    EXPECT_EQ(results.fair_rate, fair_rate_of(pricer, trade, market));
    // A request for cash flows leaves the field empty and does not fail the other measures.
    EXPECT_FALSE(results.cashflows);
    // The discount curve's quotes come ahead of the credit curve's.
    EXPECT_EQ(results.sensitivities->front().label, "ois_USD_SOFR_3M");
    EXPECT_EQ(results.sensitivities->back().label, "cds_ACME_USD_10Y");
}

TEST(CdsPricer, AMaturedSwapIsWorthNothingAndHasNoParSpread) {
    const MarketData market(with_credit(usd_market()));
    const AnyPosition matured = held(cds(Date::from_ymd(2024, 3, 10), years(1)));
    EXPECT_EQ(price_of(pricer, matured, market), 0.0);
    for (const Sensitivity& sensitivity : sensitivities_of(pricer, matured, market))
        EXPECT_EQ(sensitivity.value, 0.0) << sensitivity.label;
    // The par spread divides the protection by the annuity. With no premium left the divisor is
    // zero, so the pricer returns an error where a plain division would give no usable number.
    EXPECT_EQ(error_of(priced(pricer, matured, market, {Measure::FairRate})),
              "Invalid value error: CDS risky annuity is zero; cannot compute par spread");
}

TEST(CdsPricer, RefusesASecondTargetAFixedIncomePolicyAndAFrequencyWithoutTenor) {
    const MarketData market(with_credit(usd_market()));
    MakeCreditDefaultSwap maker = cds(today, years(5));
    EXPECT_EQ(error_of(priced(pricer, held(maker), market, {RequestItem::fair_rate(1)})),
              "Invalid value error: Fair-rate target must be zero for this product");
    const CdsPricer for_bonds(std::make_shared<FixedIncomeDiscountPolicy>(std::map<Currency, MarketIndex>{}, true));
    EXPECT_EQ(error_of(priced(for_bonds, held(maker), market, {Measure::Value})),
              "Invalid value error: Unsupported asset class for FixedIncomeDiscountPolicy: Credit");
    // The trade itself still builds; the refusal comes only when it is priced.
    maker.premium_frequency = Frequency::OtherFrequency;
    EXPECT_FALSE(priced(pricer, held(maker), market, {Measure::Value}));
}

}  // namespace
}  // namespace dravik
