/*
 * Answers Excel's calls to open, close and describe the add-in, and takes back the values that
 * procedures answered. Opening registers the worksheet functions, then opens the main thread's
 * state, and keeps the list only when both have succeeded. Closing unregisters the functions first
 * and closes that state afterwards.
 */
#include "addin/exports/entry_points.hpp"

#include <memory>
#include <utility>

#include "addin/exports/fault_barrier.hpp"
#include "addin/exports/procedure_frame.hpp"
#include "addin/exports/registration.hpp"
#include "addin/functions/natives.hpp"
#include "addin/lifecycle/main_thread.hpp"
#include "addin/platform/process.hpp"
#include "addin/xl/callback.hpp"
#include "addin/xl/xl_value.hpp"

namespace dravik::addin {
namespace {

/// Owned, and null while the add-in is closed. A smart pointer would call Excel at unload.
constinit RegisteredFunctionList* registered_functions = nullptr;

Result<void, std::string> open_add_in() {
    if (registered_functions) return {};
    DRAVIK_TRY(auto functions, RegisteredFunctionList::register_worksheet_functions(inventory()));
    // Allocated before the state opens, so that no allocation is left to fail once it is open. If
    // `MainThread::open` refuses, leaving this function destroys the list and so unregisters its
    // functions.
    auto kept = std::make_unique<RegisteredFunctionList>(std::move(functions));
    DRAVIK_CHECK(MainThread::open(engine_natives()));
    registered_functions = kept.release();
    return {};
}

// By now unwinding has destroyed the local list, and `registered_functions` is still null because
// it is set last.
Result<void, std::string> abandon_opening() {
    MainThread::close();
    return Failure<std::string>("An internal fault interrupted the loading.");
}

int open_or_explain() {
    const auto opened = behind_barrier(open_add_in, abandon_opening);
    if (!opened) show_error_box("Dravik registration error", formatted("Dravik could not load.\n\n{}", opened.error()));
    return opened ? 1 : 0;
}

void close_add_in() {
    if (!MainThread::current()) return;
    // The pointer is null before the destructor runs, so a later opening registers afresh.
    delete std::exchange(registered_functions, nullptr);
    MainThread::close();
}

XLOPER12* manager_info(const XLOPER12* action) {
    const bool asks_name = EngineValue::from_worksheet(action) == EngineValue(1.0);
    return XlValue(asks_name ? EngineValue("Dravik") : EngineValue::Error{xlerrValue}).release();
}

}  // namespace

int xlAutoOpen() {
    // Declared outside the barrier, it also spans the recovery and the message box.
    const ExcelEntry entry;
    return behind_barrier(open_or_explain, [] { return 0; });
}

int xlAutoClose() {
    const ExcelEntry entry;
    behind_barrier(close_add_in, [] {});
    return 1;
}

XLOPER12* xlAddInManagerInfo12(const XLOPER12* action) {
    return behind_barrier([&] { return manager_info(action); }, answer_after_fault);
}

void xlAutoFree12(XLOPER12* value) {
    free_xloper(value);
}

}  // namespace dravik::addin
