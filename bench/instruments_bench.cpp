/*
 * Times the construction of a ten-year swap and a thirty-year loan from their descriptions. The
 * sample market is made once outside each loop, so the figures cover building the instrument and
 * destroying it, with no pricing.
 */
#include <benchmark/benchmark.h>

#include "dravik/instruments/loans/make_loan.hpp"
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
        // Makes the compiler take the description as changed in each iteration, so that it cannot
        // reuse work on fields that it knows to be constant. This is why the maker is not const.
        benchmark::DoNotOptimize(maker);
        benchmark::DoNotOptimize(must(maker.build_using(market)));
    }
}
BENCHMARK(swap_build_10y);

void loan_build_30y(benchmark::State& state) {
    const SampleMarket market;
    MakeLoan maker{.identifier = "Mortgage",
                   .currency = Currency::USD,
                   .notional = 5e5,
                   .start = days(2),
                   .maturity = years(30),
                   .coupons = {floating_coupon_template(MarketIndex::TermSOFR1m, 0.015)},
                   .fixing_lag = 2,
                   .calendar = CalendarId::WeekendsOnly,
                   .business_day_convention = BusinessDayConvention::Following};
    for (auto _ : state) {
        benchmark::DoNotOptimize(maker);
        benchmark::DoNotOptimize(must(maker.build_using(market)));
    }
}
BENCHMARK(loan_build_30y);

}  // namespace
}  // namespace dravik
