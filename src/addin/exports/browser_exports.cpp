#include "addin/browser/memory_reset.hpp"
#include "addin/browser/snapshot.hpp"
#include "addin/exports/companion_texts.hpp"
#include "addin/lifecycle/main_thread.hpp"
#include "api/dravik.h"

namespace dravik::addin {
namespace {

constexpr std::size_t max_workbook_name_length = 32'767;

BrowserSnapshot snapshot(const std::uint16_t* name, std::size_t length) {
    MainThread* main = MainThread::current();
    if (!main) return {.error = "Open the native Dravik add-in and inspect objects on Excel's main thread."};
    if (!name || length == 0 || length > max_workbook_name_length) return {.error = "Select an open workbook."};
    auto decoded = decode_request(name, length);
    if (!decoded) return {.error = "Invalid workbook name."};
    return snapshot_workbook(main->workbooks, *std::move(decoded));
}

BrowserResetReply reset() {
    MainThread* main = MainThread::current();
    if (!main) return {.error = "Reset memory on Excel's main thread."};
    return reset_memory(main->workbooks);
}

BrowserSnapshot unavailable_snapshot() {
    return {.error = "Object inspection is temporarily unavailable; refresh when Excel is ready."};
}

}  // namespace
}  // namespace dravik::addin

using namespace dravik::addin;

int vj_browser_api_version() {
    return 4;
}

std::uint64_t vj_browser_revision() {
    MainThread* main = MainThread::current();
    return main ? main->workbooks.registries().browser_revision().value() : 0;
}

char* vj_browser_reset() {
    return json_reply(reset, [] {
        return BrowserResetReply{.error = "Memory reset failed; rebuild the workbook before continuing."};
    });
}

char* vj_browser_snapshot(const std::uint16_t* name, std::size_t length) {
    return json_reply([&] { return snapshot(name, length); }, unavailable_snapshot);
}

void vj_browser_free(char* text) {
    free_reply(text);
}
