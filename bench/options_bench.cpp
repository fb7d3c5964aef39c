/*
 * Times option pricing from closed forms, the calibration of a Hull-White volatility schedule, and
 * path simulation. The cap and the swaption share one market builder and one evaluation loop,
 * which differ only in pricer, trade and requested measures. Calibration and simulation take their
 * inputs from a volatility sheet instead.
 */
#include <initializer_list>

#include <benchmark/benchmark.h>

#include "dravik/models/sigma_schedule.hpp"
#include "dravik/pricers/closed_form/cap_pricer.hpp"
#include "dravik/pricers/closed_form/swaption_pricer.hpp"
#include "tests/dravik/models/volatility_sheet.hpp"
#include "tests/dravik/pricers/closed_form/option_markets.hpp"

namespace dravik {
namespace {

// Shared by the swaption pricer and the simulation, while the calibration takes only its alpha and
// solves for the volatility itself.
const HullWhiteConfiguration hull_white{0.03, GaussianRateModelParameters{0.01}};

/// The thirty-quote curve, with a surface of seven expiries by five strikes.
MarketData caplet_market() {
    MarketInputs inputs{.quotes = sofr_quotes(), .curve_configurations = {sofr_curve_configuration()}};
    add_surface(inputs, MarketIndex::SOFR,
                {.start = "capletfloorlet_USD_SOFR_3M",
                 .end = "_Straddle_Black",
                 .expiries = {"1M", "1Y", "2Y", "3Y", "5Y", "7Y", "12Y"},
                 .strikes = {0.02, 0.03, 0.04, 0.05, 0.06},
                 .rise = 0.002});
    return MarketData(std::move(inputs));
}

void evaluate(benchmark::State& state, const NativePricer& pricer, const AnyPosition& trade, const MarketData& market,
              std::initializer_list<RequestItem> requests) {
    // An untimed first pricing, which also stops the program's run if the request fails. The loop
    // does not unwrap its results, so a failure would otherwise be timed as if it were a price.
    must(priced(pricer, trade, market, requests));
    for (auto _ : state)
        benchmark::DoNotOptimize(priced(pricer, trade, market, requests));
}

void cap_risk_10y(benchmark::State& state) {
    const MarketData market = caplet_market();
    const MakeCapFloor maker{.identifier = "cap",
                             .market_index = MarketIndex::SOFR,
                             .currency = Currency::USD,
                             .notional = 1.0,
                             .strike = 0.0425,
                             .cap_floor_type = CapFloorType::Cap,
                             .start = months(3),
                             .maturity = years(10)};
    // Asks for value and sensitivities together, so the figure is the cost of both in one request.
    evaluate(state, ClosedFormBlackCapPricer(sofr_collateral()), position_in(must(maker.build_using(market))), market,
             {Measure::Value, Measure::Sensitivities});
}
BENCHMARK(cap_risk_10y);

void swaption_value(benchmark::State& state) {
    const MarketData market = caplet_market();
    const MakeSwaption maker{.identifier = "swaption",
                             .market_index = MarketIndex::SOFR,
                             .currency = Currency::USD,
                             .notional = 1.0,
                             .strike = 0.04,
                             .expiry = years(5),
                             .maturity = years(10)};
    evaluate(state, ClosedFormHullWhiteSwaptionPricer(hull_white, sofr_collateral()),
             position_in(must(maker.build_using(market))), market, {Measure::Value});
}
BENCHMARK(swaption_value);

// Each iteration calibrates and then turns the result into a schedule, so both steps are in the
// figure. The sheet of quotes is made once.
void hull_white_calibrate_10(benchmark::State& state) {
    const VolatilitySheet sheet = ten_swaptions();
    for (auto _ : state)
        benchmark::DoNotOptimize(must(sigma_schedule(hull_white.alpha, must(sheet.calibrate(hull_white.alpha)))));
}
BENCHMARK(hull_white_calibrate_10);

/// One iteration is one step of one path, with its share of the set-up.
void simulate_paths(benchmark::State& state) {
    const VolatilitySheet sheet;
    const SimulationConfiguration monthly{
        .market_index = MarketIndex::SOFR, .model = hull_white, .n_paths = 1000, .horizon = years(10)};
    // One call simulates 1000 paths over ten years of monthly steps, 1000 * 120 = 120,000 path
    // steps, and counts as that many iterations. The batch must change with n_paths or horizon, or
    // the time per step comes out wrong.
    while (state.KeepRunningBatch(1000 * 120))
        benchmark::DoNotOptimize(must(sheet.simulate(monthly)));
}
BENCHMARK(simulate_paths);

}  // namespace
}  // namespace dravik
