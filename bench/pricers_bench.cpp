/*
 * Times the valuation of a ten-year swap through the pricer registry, once for its value alone and
 * once with sensitivities. Both benchmarks share one body, so the difference between their figures
 * is the cost of the extra measure. Market, trade and registry are set up before the loop.
 */
#include <initializer_list>

#include <benchmark/benchmark.h>

#include "dravik/pricers/discounted_cashflow_pricer.hpp"
#include "dravik/pricers/pricer_registry.hpp"
#include "tests/dravik/bootstrap/sofr_market.hpp"
#include "tests/dravik/pricers/pricing_checks.hpp"

namespace dravik {
namespace {

void evaluate_ten_year_swap(benchmark::State& state, std::initializer_list<RequestItem> requests) {
    const MarketData market({.quotes = sofr_quotes(), .curve_configurations = {sofr_curve_configuration()}});
    const MakeSwap maker{.identifier = "swap",
                         .market_index = MarketIndex::SOFR,
                         .currency = Currency::USD,
                         .notional = 1e7,
                         .fixed_rate = 0.04,
                         .start = days(2),
                         .maturity = years(10)};
    const AnyPosition swap = position_in(must(maker.build_using(market)));
    PricerRegistry registry;
    registry.add(std::make_shared<DiscountedCashflowPricer>(sofr_collateral()));

    // Evaluates once untimed, so that work done only on first use stays out of the figure, and
    // throws if the request fails. The loop does not look at its results, so a failure must show
    // here.
    must(registry.evaluate(swap, requests, market));
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.evaluate(swap, requests, market));
}

void swap_value_10y(benchmark::State& state) {
    evaluate_ten_year_swap(state, {Measure::Value});
}
BENCHMARK(swap_value_10y);

void swap_risk_10y(benchmark::State& state) {
    evaluate_ten_year_swap(state, {Measure::Value, Measure::Sensitivities});
}
BENCHMARK(swap_risk_10y);

}  // namespace
}  // namespace dravik
