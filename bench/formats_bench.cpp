/*
 * Times the writing of a thousand swap quotes as JSON and the reading back of that text. One
 * iteration does both, so clock readings between the halves divide the time, and two counters give
 * the speed of each.
 */
#include <ctime>

#include <benchmark/benchmark.h>

#include "dravik/core/json/from_text.hpp"
#include "dravik/core/json/to_text.hpp"
#include "dravik/formats/snapshot_forms.hpp"
#include "dravik/quotes/quote_identifier.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

MarketSnapshot snapshot_of_swap_quotes(int count) {
    MarketSnapshot snapshot;
    for (int tenor = 1; tenor <= count; ++tenor) {
        // Mids fall from 0.04 at one month towards 0.03, so the quotes differ in their digits.
        const double mid = 0.03 + 0.01 / tenor;
        snapshot.quotes.insert({must(parse_quote_identifier(formatted("swap_USD_SOFR_{}M", tenor))),
                                {.mid = mid, .bid = mid - 1e-4, .ask = mid + 1e-4}});
    }
    return snapshot;
}

/// Each iteration writes the snapshot and reads it back; the counters give the speed of each half.
void snapshot_json(benchmark::State& state) {
    const MarketSnapshot snapshot = snapshot_of_swap_quotes(1000);
    double megabytes = 0.0;
    double writing = 0.0;
    double reading = 0.0;
    const auto cpu_seconds = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
    for (auto _ : state) {
        const double start = cpu_seconds();
        const std::string text = json::to_text(snapshot);
        const double written = cpu_seconds();
        // The parsed snapshot is destroyed at the end of this statement, so the reading time
        // includes freeing it.
        benchmark::DoNotOptimize(must(json::from_text<MarketSnapshot>(text)));
        reading += cpu_seconds() - written;
        writing += written - start;
        megabytes += static_cast<double>(text.size()) / 1e6;
    }
    // Total megabytes over total seconds, so the number of iterations cancels out.
    state.counters["read_MB/s"] = megabytes / reading;
    state.counters["written_MB/s"] = megabytes / writing;
}
BENCHMARK(snapshot_json);

}  // namespace
}  // namespace dravik
