/*
 * Times lookups on discount curves and a volatility surface, and the cost of differentiating a
 * present value. The lookups step through points drawn beforehand, so that drawing them is not
 * timed. The three tape benchmarks compute one sum in three ways, with recording, with the
 * recording type but nothing recording, and in plain doubles, so that their differences show what
 * each layer adds.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "dravik/termstructures/curve_view.hpp"
#include "dravik/termstructures/volatility_source.hpp"
#include "tests/dravik/termstructures/sample_curves.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

// Factors for years 1 to 29, at a rate that falls by 0.0002 a year: at year 10 it is 0.041, and
// the factor is exp(-0.41), about 0.664.
SharedCurve thirty_node_curve(Interpolator interpolator) {
    std::vector<double> factors;
    for (int year = 1; year < 30; ++year)
        factors.push_back(std::exp(-(0.043 - 0.0002 * year) * year));
    return must(yearly_discount_factors(factors, interpolator).build());
}

/// Too many for the processor to learn their order.
template <class Draw>
auto scattered(const Draw& draw) {
    // The fixed seed gives the same points in every run, so figures can be compared.
    std::mt19937 random(1);
    // The count, 16,384, must stay a power of two, because the loops wrap their index with a mask
    // of size - 1.
    std::vector<decltype(draw(random))> points(1 << 14);
    std::ranges::generate(points, [&] { return draw(random); });
    return points;
}

Date date_within(int years, std::mt19937& random) {
    // Counts 365 days to a year, so the latest date falls just short of that many calendar years.
    // At least one year is needed for a valid range.
    return sample_curve_date.add_days(std::uniform_int_distribution(365, 365 * years)(random));
}

void curve_discount(benchmark::State& state, Interpolator interpolator) {
    const SharedCurve curve = thirty_node_curve(interpolator);
    const auto dates = scattered([](auto& random) { return date_within(29, random); });
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(curve->discount(dates[i++ & (dates.size() - 1)]));
}
BENCHMARK_CAPTURE(curve_discount, log_linear, Interpolator::LogLinear);
BENCHMARK_CAPTURE(curve_discount, spline, Interpolator::CubicSpline);

// The surface has 20 by 15 nodes, with strikes from 1/200 = 0.005 to 15/200 = 0.075. The options
// draw their strikes from that same range.
void vol_lookup(benchmark::State& state) {
    std::vector<VolatilityNode> nodes;
    for (int expiry = 1; expiry <= 20; ++expiry)
        for (int strike = 1; strike <= 15; ++strike)
            nodes.push_back({{years(expiry)}, Strike::absolute(strike / 200.0), 0.2 + 0.1 / (expiry + strike)});
    const VolatilitySource surface = must(VolatilitySource::make({.reference_date = sample_curve_date}, nodes));
    const auto options = scattered([](auto& random) {
        return std::pair{date_within(20, random), std::uniform_real_distribution(0.005, 0.075)(random)};
    });
    std::size_t i = 0;
    for (auto _ : state) {
        const auto [expiry, strike] = options[i++ & (options.size() - 1)];
        // Turning the expiry into a term is part of the lookup that is timed.
        benchmark::DoNotOptimize(surface.volatility_at_strike(surface.term_at(expiry), strike, 0.04));
    }
}
BENCHMARK(vol_lookup);

/// 240 monthly flows, discounted on a curve or a view of it.
template <Number N, class Curve>
N present_value(const Curve& curve) {
    N sum = 0.0;
    // Flows run from 1001 to 1240, and the last, at 20 years, lies within the curve's 29.
    for (int month = 1; month <= 240; ++month)
        sum += (1000.0 + month) * *curve.discount_at_time(month / 12.0);
    return sum;
}

void tape_sweep(benchmark::State& state) {
    const SharedCurve curve = thirty_node_curve(Interpolator::LogLinear);
    for (auto _ : state) {
        // Made before the view, so that the sum is computed while it records, and anew in each
        // iteration, so that no earlier sum stays on it.
        Recording recording;
        benchmark::DoNotOptimize(recording.backward(present_value<Real>(CurveView(*curve))));
    }
}
BENCHMARK(tape_sweep);

/// The same sum on `Real`s while nothing records.
void tape_sweep_unrecorded(benchmark::State& state) {
    const SharedCurve curve = thirty_node_curve(Interpolator::LogLinear);
    for (auto _ : state)
        benchmark::DoNotOptimize(present_value<Real>(CurveView(*curve)));
}
BENCHMARK(tape_sweep_unrecorded);

/// The measure for the other two.
void tape_sweep_doubles(benchmark::State& state) {
    const SharedCurve curve = thirty_node_curve(Interpolator::LogLinear);
    for (auto _ : state)
        benchmark::DoNotOptimize(present_value<double>(*curve));
}
BENCHMARK(tape_sweep_doubles);

}  // namespace
}  // namespace dravik
