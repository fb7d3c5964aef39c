/*
 * Checks that the futures pricer answers a quoted price, 100 minus the forward rate in percent,
 * read from the TermSOFR3m curve. Contracts are made from two dates, built, turned into positions
 * and priced on either a calibrated or a flat curve. The sensitivities are compared with bumps of
 * the calibration quotes.
 */
#include "dravik/pricers/rate_futures_pricer.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/dravik/pricers/pricing_checks.hpp"

namespace dravik {
namespace {

constexpr Date june = Date::from_ymd(2025, 6, 18);
constexpr Date september = Date::from_ymd(2025, 9, 17);
constexpr Date december = Date::from_ymd(2025, 12, 17);
const RateFuturesPricer pricer;

MakeRateFutures futures(Date start, Date end) {
    // The price of 96.0 belongs to the contract terms. The tests expect other figures, which shows
    // that the result comes from the market.
    return {.identifier = "futures",
            .market_index = MarketIndex::TermSOFR3m,
            .futures_price = 96.0,
            .start = start,
            .end = end};
}

AnyPosition bought(const MakeRateFutures& maker) {
    return position_in(must(maker.build()));
}

MarketInputs futures_market(DayCounter curve_day_counter = DayCounter::Actual360) {
    MarketInputs market = usd_market();
    // The configuration that add_curve returns is changed in place, before any MarketData is built
    // from the inputs.
    add_curve(market, MarketIndex::TermSOFR3m,
              {{"fixedratedeposit_USD_TermSOFR3m_3M", 0.0436},
               {"future_USD_TermSOFR3m_M5", 95.7},
               {"future_USD_TermSOFR3m_U5", 95.85},
               {"swap_USD_TermSOFR3m_2Y", 0.0391}})
        .day_counter = curve_day_counter;
    return market;
}

TEST(RateFuturesPricer, ReturnsTheCalibrationPricesUnderAnyCurveDayCounter) {
    for (const DayCounter day_counter : {DayCounter::Actual360, DayCounter::Actual365, DayCounter::Thirty360}) {
        const MarketData market(futures_market(day_counter));
        // June to September is the period of the M5 quote and September to December that of U5, so
        // each contract must give back its own quote.
        EXPECT_NEAR(price_of(pricer, bought(futures(june, september)), market), 95.7, 1e-9);
        EXPECT_NEAR(price_of(pricer, bought(futures(september, december)), market), 95.85, 1e-9);
    }
}

TEST(RateFuturesPricer, ThePriceFollowsTheContractsRateDefinitionButNotThePosition) {
    MarketInputs inputs = empty_market();
    add_flat_curve(inputs, MarketIndex::TermSOFR3m, Currency::USD, 0.04);
    const MarketData market(inputs);
    MakeRateFutures maker = futures(june, september);
    maker.rate_definition = {DayCounter::Actual365, Compounding::Simple, Frequency::Annual};
    // Over 91 days the curve grows by exp(0.04 * 91 / 365) - 1, about 1.002%. Annualised by 365 /
    // 91 that is 4.02%, a price near 95.98.
    EXPECT_NEAR(price_of(pricer, bought(maker), market), 100.0 - 100.0 * std::expm1(0.04 * 91 / 365) * 365 / 91, 1e-11);

    maker.rate_definition = {DayCounter::Actual360, Compounding::Continuous, Frequency::Annual};
    const AnyPosition sold = position_in(must(maker.build()), TradeSide::PayShort, {.notional = 25.0});
    // The continuous 4% over 365 days becomes 0.04 * 360 / 365 under Actual360. Neither the short
    // side nor the notional of 25 changes the price.
    EXPECT_NEAR(price_of(pricer, sold, market), 100.0 - 4.0 * 360 / 365, 1e-11);
}

TEST(RateFuturesPricer, SensitivitiesEqualBumpsWhateverElseIsRequested) {
    // These dates match neither quoted future, so the sensitivities are also tested away from the
    // calibration periods.
    const AnyPosition trade = bought(futures(Date::from_ymd(2025, 11, 3), Date::from_ymd(2026, 2, 3)));
    EXPECT_EQ(disagreements_with_bumps(pricer, trade, futures_market()), "");

    const MarketData market(futures_market());
    const EvaluationResults results = must(priced(
        pricer, trade, market,
        {Measure::Sensitivities, Measure::Value, Measure::Sensitivities, Measure::FairRate, Measure::Cashflows}));
    EXPECT_EQ(values_of(*results.sensitivities), values_of(sensitivities_of(pricer, trade, market)));
    // Measures that this pricer does not give are left empty without failing the call, unlike in
    // the loan pricer.
    EXPECT_FALSE(results.fair_rate || results.cashflows);
}

TEST(RateFuturesPricer, RefusesAPeriodThatIsEmptyReversedOrBegun) {
    const MarketData market(futures_market());
    const auto refusal = [&](Date start, Date end) {
        // The contract itself can be built from such dates; the refusal comes from pricing it.
        return error_of(priced(pricer, bought(futures(start, end)), market, {Measure::Value}));
    };
    EXPECT_EQ(refusal(june, june), "Invalid value error: Positive time required");
    EXPECT_EQ(refusal(september, june), "Invalid value error: Positive time required");
    EXPECT_EQ(refusal(sample_market_date.add_days(-1), june),
              "Invalid value error: Date needs to be greater than reference date");
}

}  // namespace
}  // namespace dravik
