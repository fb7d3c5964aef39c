/*
 * Answers two diagnostic worksheet functions: a JSON snapshot of the engine's state, and a delay
 * that ends in known values, with which the delivery of late results can be checked. The snapshot
 * reads the engine, the workbook registries and the lifecycle error through MainThread. The probe
 * touches none of these and depends on its two arguments alone.
 */
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "addin/engine/status_report.hpp"
#include "addin/functions/declaration.hpp"
#include "addin/lifecycle/main_thread.hpp"
#include "addin/xl/readers.hpp"
#include "addin/xl/result_table.hpp"

namespace dravik::addin {
namespace {

Answer engine_status(const Call&) {
    MainThread& main = MainThread::get();
    return engine_status_json(main.engine, main.workbooks.registries(), main.lifecycle.error());
}

Answer probe(const Call& call) {
    constexpr double first_value = 42;
    const double seconds = call.number("seconds");
    const std::int32_t rows = truncate_to_int32(call.number("rows"));
    // Negating the whole seconds test also refuses NaN, for which both comparisons are false. Rows
    // are compared after truncation, so 1.9 counts as 1, while 0.5 counts as 0 and is refused.
    if (!(seconds >= 0 && seconds <= 30) || rows < 1 || rows > 10'000)
        return refuse("seconds must be 0..30 and rows 1..10000");

    // Blocks the thread that runs the body, so bad arguments are refused before it and the
    // requested wait is at most 30 seconds.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // One row is answered as a plain number rather than a one-cell column; three rows spill 42, 43
    // and 44.
    if (rows == 1) return first_value;
    std::vector<EngineValue> values;
    for (std::int32_t row = 0; row < rows; ++row)
        values.emplace_back(first_value + row);
    return spill_column(std::move(values), false);
}

}  // namespace

// A constexpr object at namespace scope has internal linkage by default; extern lets other source
// files refer to it.
extern constexpr WorksheetFunction vj_engine_status{
    .name = "VJ.ENGINE.STATUS",
    .internal_name = "vj_engine_status",
    .route = Route::Definition,
    .category = Category::System,
    .body = engine_status,
    .description =
        "Returns explicit background job completion and stage metrics as JSON; CalculationState is not a completion "
        "barrier",
    .result =
        "JSON job counts and timing metrics. pending == 0, pending_delivery == 0 and settled == true denote delivered "
        "worksheet results after the definition pass. Explicitly dirty a nonvolatile status cell when polling from "
        "automation.",
    .errors = "#VALUE! if the native engine is unavailable.",
};

extern constexpr WorksheetFunction vj_evaluate_probe{
    .name = "VJ.ENGINE.PROBE",
    .internal_name = "vj_evaluate_probe",
    .route = Route::Engine,
    .category = Category::System,
    .body = probe,
    .description = "Tests asynchronous scalar or spill delivery with a synthetic background delay in seconds",
    .parameters = {takes::number("seconds",
                                 "Synthetic background delay in seconds, from 0 through 30; used to check Excel "
                                 "responsiveness"),
                   takes::number("rows",
                                 "Number of result rows from 1 through 10000; one row returns 42, multiple rows spill "
                                 "consecutive values")},
    .result = "42 or a column starting at 42 after the requested background delay.",
    .errors = "#N/A while pending; #VALUE! for invalid arguments or a missing matching RTD companion.",
};

}  // namespace dravik::addin
