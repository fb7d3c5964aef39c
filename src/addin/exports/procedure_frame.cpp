#include "addin/exports/procedure_frame.hpp"

#include "addin/exports/fault_barrier.hpp"
#include "addin/lifecycle/main_thread.hpp"
#include "addin/workbooks/call_scope.hpp"
#include "addin/xl/readers.hpp"
#include "addin/xl/xl_value.hpp"

namespace dravik::addin {
namespace {

using ExcelArguments = std::span<const XLOPER12* const>;

constexpr std::string_view no_calling_cell =
    "call this function from a worksheet cell so its objects have a workbook owner";

Answer run_utility(const WorksheetFunction& function, ExcelArguments arguments) {
    const auto values = convert_worksheet_arguments(arguments);
    if (!values) return refuse_with(xlerrValue);
    Answer answer = function.run(*values);
    if (!answer && answer.error().message) return *std::move(answer.error().message);
    return answer;
}

Answer run_route(const WorksheetFunction& function, ExcelArguments arguments, WorkbookRegistry& registry) {
    if (function.route == Route::Engine)
        return refuse(
            "Load the matching Dravik.Ribbon64.xll companion for background pricing (RTD bridge unavailable).");
    DRAVIK_TRY(const auto values, convert_worksheet_arguments(arguments));
    return function.run(values, &registry);
}

void record_outcome(const WorksheetFunction& function, const Answer& answer, WorkbookRegistry& registry) {
    if (!answer)
        registry.set_cell_message(answer.error().diagnostic());
    else if (function.route == Route::Definition)
        registry.set_cell_message(std::nullopt);
}

Answer run_for_calling_cell(const WorksheetFunction& function, ExcelArguments arguments) {
    MainThread* main = MainThread::current();
    if (!main) return no_calling_cell;
    CallScope scope(main->workbooks, {function.internal_name, function.name});
    WorkbookRegistry* registry = scope.registry();
    if (!registry) return no_calling_cell;

    Answer answer =
        behind_barrier([&] { return run_route(function, arguments, *registry); },
                       [] { return refuse("native evaluation panicked; previous cell state was released"); });
    record_outcome(function, answer, *registry);
    scope.exit(answer.has_value());
    return answer;
}

XlValue cell_value(const WorksheetFunction& function, const Answer& answer) {
    if (!answer) return XlValue(EngineValue::Error{answer.error().code});
    if (function.answers_count && answer->number()) return XlValue::integer(truncate_to_int32(*answer->number()));
    return XlValue(*answer);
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
