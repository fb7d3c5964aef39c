/*
 * Times one pricer call that asks for the yield, modified duration and Z-spread of a thirty-year
 * semiannual bond held at a clean price. The market, the position, the pricer and the requests are
 * built once before the loop, so an iteration measures pricing and not their construction.
 */
#include <array>
#include <map>

#include <benchmark/benchmark.h>

#include "dravik/pricers/bonds/bond_pricer.hpp"
#include "tests/dravik/bootstrap/sofr_market.hpp"
#include "tests/dravik/pricers/pricing_checks.hpp"

namespace dravik {
namespace {

void bond_analytics_30y(benchmark::State& state) {
    const MarketData market({.quotes = sofr_quotes(), .curve_configurations = {sofr_curve_configuration()}});
    const MakeFixedRateBond maker{
        .identifier = "bond",
        .currency = Currency::USD,
        .notional = 1e6,
        .rate = 0.0425,
        .rate_definition = RateDefinition{DayCounter::Thirty360, Compounding::Compounded, Frequency::Semiannual},
        .start = Date::from_ymd(2025, 1, 15),
        .maturity = Date::from_ymd(2055, 1, 15)};
    // The anchor is just above par, so the yield comes out a little below the 4.25% coupon.
    const AnyPosition bond = position_in(must(maker.build()), TradeSide::LongReceive,
                                         {.pricing_anchor = BondPricingAnchor{BondAnchorKind::CleanPrice, 100.5}});
    const BondPricer pricer(std::make_shared<FixedIncomeDiscountPolicy>(
        std::map<Currency, MarketIndex>{{Currency::USD, MarketIndex::SOFR}}, false));
    const std::array<RequestItem, 3> requests{Measure::YieldToMaturity, Measure::ModifiedDuration, Measure::ZSpread};

    // The loop does not look at its results, so one call is checked before the timing starts.
    must(pricer.price(bond, requests, market));
    for (auto _ : state)
        benchmark::DoNotOptimize(pricer.price(bond, requests, market));
}
BENCHMARK(bond_analytics_30y);

}  // namespace
}  // namespace dravik
