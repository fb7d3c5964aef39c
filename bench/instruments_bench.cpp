#include <benchmark/benchmark.h>

#include "dravik/instruments/rates/swap.hpp"
#include "tests/dravik/instruments/sample_market.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

void swap_build_10y(benchmark::State& state) {
    const SampleMarket market;
    MakeSwap maker{.identifier = "USD 10Y",
                   .market_index = MarketIndex::SOFR,
                   .currency = Currency::USD,
                   .notional = 1e7,
                   .fixed_rate = 0.04,
                   .start = days(2),
                   .maturity = years(10)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(maker);
        benchmark::DoNotOptimize(must(maker.build_using(market)));
    }
}
BENCHMARK(swap_build_10y);

}  // namespace
}  // namespace dravik
