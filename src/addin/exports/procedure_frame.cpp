/*
 * Runs a worksheet function by its route and turns the outcome into a value that Excel can hold. A
 * utility needs only its converted arguments; the other routes need the main thread's state and a
 * calling cell with a workbook registry. Failures travel as an `Answer`, and exceptions stop at
 * the latest at the barrier in `call_procedure`.
 */
#include "addin/exports/procedure_frame.hpp"

#include "addin/engine/engine_metrics.hpp"
#include "addin/engine/worksheet_routes.hpp"
#include "addin/exports/fault_barrier.hpp"
#include "addin/lifecycle/main_thread.hpp"
#include "addin/workbooks/call_scope.hpp"
#include "addin/xl/callback.hpp"
#include "addin/xl/readers.hpp"
#include "addin/xl/xl_value.hpp"

namespace dravik::addin {
namespace {

constexpr std::string_view no_calling_cell =
    "call this function from a worksheet cell so its objects have a workbook owner";

Answer run_utility(const WorksheetFunction& function, ExcelArguments arguments) {
    const auto values = convert_worksheet_arguments(arguments);
    if (!values) return refuse_with(xlerrValue);
    Answer answer = function.run(*values);
    // A failure with a message answers that text as if it had succeeded; one without stays an
    // error value for `cell_value`.
    if (!answer && answer.error().message) return *std::move(answer.error().message);
    return answer;
}

Answer run_route(Engine& engine, const WorksheetFunction& function, ExcelArguments arguments,
                 WorkbookRegistry& registry) {
    return function.route == Route::Engine ? evaluate_via_engine(engine, function, arguments, registry)
                                           : run_definition_call(engine, function, arguments, registry);
}

Answer run_for_calling_cell(const WorksheetFunction& function, ExcelArguments arguments) {
    const auto start = EngineClock::now();
    MainThread* main = MainThread::current();
    // The text converts to a successful answer, so the cell shows the advice and no error value.
    if (!main) return no_calling_cell;
    const ExcelEntry entry;
    CallScope scope(main->workbooks, {function.internal_name, function.name});
    const auto finding_caller = EngineClock::now() - start;
    WorkbookRegistry* registry = scope.registry();
    if (!registry) return no_calling_cell;

    const auto recover = []() -> Answer {
        // The barrier calls this inside its catch block, which the rethrow in `is_out_of_memory`
        // needs.
        if (is_out_of_memory()) return refuse("out of memory; previous cell state was released");
        return refuse("native evaluation panicked; previous cell state was released");
    };
    // This inner barrier turns an exception into a failed answer, so that the outcome is still
    // recorded and the scope is still told how the call ended.
    Answer answer = behind_barrier([&] { return run_route(main->engine, function, arguments, *registry); }, recover);
    record_call_outcome(main->engine, function, answer, *registry);
    scope.exit(answer.has_value());
    main->engine.metrics().record_worksheet_call(EngineClock::now() - start, finding_caller);
    return answer;
}

// The message of a failed answer is dropped here and only its code reaches the cell. A count of
// 3.0 leaves as the integer 3.
XlValue cell_value(const WorksheetFunction& function, const Answer& answer) {
    if (!answer) return XlValue(EngineValue::Error{answer.error().code});
    if (function.answers_count && answer->number()) return XlValue::integer(truncate_to_int32(*answer->number()));
    return XlValue::for_cell(*answer);
}

}  // namespace

XLOPER12* call_procedure(const WorksheetFunction& function, ExcelArguments arguments) noexcept {
    const auto run = function.route == Route::Utility ? run_utility : run_for_calling_cell;
    return behind_barrier([&] { return cell_value(function, run(function, arguments)).release(); }, answer_after_fault);
}

XLOPER12* answer_after_fault() noexcept {
    // Without the mark of ownership, Excel only reads it.
    static constinit XLOPER12 unowned{{.err = xlerrValue}, xltypeErr};
    return behind_barrier([] { return XlValue(EngineValue::Error{xlerrValue}).release(); }, [] { return &unowned; });
}

}  // namespace dravik::addin
