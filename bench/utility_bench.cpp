/*
 * Times the add-in's year-fraction export on text arguments made once before the loop.
 */
#include <benchmark/benchmark.h>

#include "addin/exports/entry_points.hpp"
#include "addin/xl/xl_value.hpp"

namespace dravik::addin {

// Must match the definition by hand, as C linkage does not check parameter types.
extern "C" XLOPER12* xl_vj_year_fraction(const XLOPER12*, const XLOPER12*, const XLOPER12*);

namespace {

void utility_call(benchmark::State& state) {
    const XlValue start("2025-01-15");
    const XlValue end("2030-07-15");
    const XlValue day_counter("Actual360");
    for (auto _ : state) {
        XLOPER12* answer = xl_vj_year_fraction(start.get(), end.get(), day_counter.get());
        // Does not leave the loop body, so a failed answer is freed too.
        if (base_type(*answer) != xltypeNum) state.SkipWithError("the call failed");
        xlAutoFree12(answer);
    }
}
BENCHMARK(utility_call);

}  // namespace
}  // namespace dravik::addin
