#include "addin/engine/companion_requests.hpp"
#include "addin/engine/engine_metrics.hpp"
#include "addin/engine/pulse.hpp"
#include "addin/exports/companion_texts.hpp"
#include "addin/lifecycle/main_thread.hpp"
#include "api/dravik.h"

namespace dravik::addin {
namespace {

constexpr std::size_t max_request_length = 1'048'576;
constexpr std::size_t max_key_length = 32'767;

PulseReply pulse_on_main_thread() {
    MainThread* main = MainThread::current();
    if (!main) return {.error = "engine dispatch requires Excel's main thread"};
    return pulse(main->engine, main->workbooks.registries());
}

JobReply submit(const std::uint16_t* text, std::size_t length) {
    MainThread* main = MainThread::current();
    if (!main) return {.error = "submit on Excel's main thread"};
    if (!text || length > max_request_length) return {.error = "invalid engine request"};
    const auto decoded = decode_request(text, length);
    if (!decoded) return {.error = "invalid utf-16: lone surrogate found"};
    return submit_companion_job(main->engine, main->workbooks.table(), *decoded);
}

JobReply read_page(std::uint64_t job, std::uint64_t first_row, std::uint64_t row_count) {
    MainThread* main = MainThread::current();
    if (!main) return {.job = job, .error = "read results on Excel's main thread"};
    return take_page(main->engine, job, first_row, row_count);
}

/// For an export that has nothing to say of another thread, or of a fault.
template <class Action>
void with_engine(const Action& action) noexcept {
    if (MainThread* main = MainThread::current()) behind_barrier([&] { action(main->engine); }, [] {});
}

/// The JSON of what `read` finds in the engine; of an empty record on another thread, and after a fault.
template <class Record, class Read>
char* engine_record(const Read& read) noexcept {
    MainThread* main = MainThread::current();
    return json_reply([&] { return main ? read(main->engine) : Record(); }, [] { return Record(); });
}

}  // namespace
}  // namespace dravik::addin

using namespace dravik::addin;

int vj_engine_api_version() {
    return 1;
}

int vj_engine_attach(int enable) {
    with_engine([&](Engine& engine) { engine.attach(enable == 1); });
    return MainThread::current() && enable == 1;
}

void* vj_engine_event() {
    return MainThread::engine_event();
}

char* vj_engine_pulse() {
    return json_reply(pulse_on_main_thread, [] { return PulseReply{.error = "engine dispatch failed"}; });
}

char* vj_engine_refresh_targets() {
    return engine_record<std::vector<CellId>>(refresh_targets);
}

void vj_engine_record_delivery(double milliseconds) {
    with_engine([&](Engine& engine) { engine.metrics().record_delivery(milliseconds); });
}

void vj_engine_unsubscribe(const std::uint16_t* key, std::size_t length) {
    if (!key || length > max_key_length) return;
    MainThread* main = MainThread::current();
    if (!main) return;
    behind_barrier(
        [&] {
            const auto decoded = decode_request(key, length);
            if (!decoded) return;
            // No cell of Excel's holds the topic, so a tracked cell that still holds a formula there is another than
            // the one whose job it was, such as one that rows or columns moved there unheard: only its own call
            // tells what it asks.
            for (const auto& [workbook, cell] : unsubscribe(main->engine, *decoded))
                if (WorkbookRegistry* registry = main->workbooks.registries().find(workbook))
                    registry->cells().note_subscription_lost(cell);
        },
        [] {});
}

char* vj_engine_submit(const std::uint16_t* text, std::size_t length) {
    return json_reply([&] { return submit(text, length); },
                      [] { return JobReply{.error = "engine submission failed"}; });
}

char* vj_engine_take_page(std::uint64_t job, std::uint64_t first_row, std::uint64_t row_count) {
    return json_reply([&] { return read_page(job, first_row, row_count); },
                      [&] { return JobReply{.job = job, .error = "The requested result is unavailable."}; });
}

char* vj_engine_take(std::uint64_t job) {
    return vj_engine_take_page(job, 0, most_rows_in_page);
}

void vj_engine_cancel(std::uint64_t job) {
    with_engine([&](Engine& engine) { cancel_companion_job(engine, job); });
}

char* vj_engine_metrics() {
    return engine_record<EngineMetrics>([](Engine& engine) { return engine.metrics(); });
}

void vj_engine_free(char* text) {
    free_reply(text);
}
