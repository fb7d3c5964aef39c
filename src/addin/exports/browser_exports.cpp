/*
 * Answers the companion's object browser through plain C functions. An export that replies with
 * text looks up the main thread's state, checks its input and makes a record, which `json_reply`
 * turns into JSON. Refusals and faults come back as records with an error too, so no exception
 * crosses the C boundary. The caller owns each reply and must hand it to `vj_browser_free`.
 */
#include "addin/browser/browser_views.hpp"
#include "addin/browser/memory_reset.hpp"
#include "addin/browser/snapshot.hpp"
#include "addin/engine/browser_query.hpp"
#include "addin/exports/companion_texts.hpp"
#include "addin/lifecycle/main_thread.hpp"
#include "api/dravik.h"

namespace dravik::addin {
namespace {

constexpr int browser_api_version = 4;
// Both limits count UTF-16 units, not bytes, and are themselves still accepted.
constexpr std::size_t max_workbook_name_length = 32'767;
constexpr std::size_t max_query_length = 65'536;

BrowserSnapshot snapshot(MainThread& main, const std::uint16_t* name, std::size_t length) {
    // Must come before the decoding, which reads `length` units from the pointer unchecked.
    if (!name || length == 0 || length > max_workbook_name_length) return {.error = "Select an open workbook."};
    auto decoded = decode_request(name, length);
    if (!decoded) return {.error = "Invalid workbook name."};
    return snapshot_workbook(main.workbooks, main.engine, *std::move(decoded));
}

// Stands in for the snapshot when making it throws; a name that is refused gets its own message
// instead.
BrowserSnapshot unavailable_snapshot() {
    return {.error = "Object inspection is temporarily unavailable; refresh when Excel is ready."};
}

BrowserView answer_query(MainThread& main, const std::uint16_t* text, std::size_t length) {
    const auto decoded = decode_request(text, length);
    if (!decoded) return BrowserView::from_error("Invalid request encoding.");
    const auto query = BrowserQuery::parse(*decoded);
    if (!query) return BrowserView::from_error(formatted("Invalid browser request: {}", query.error()));

    constexpr std::string_view no_objects = "The workbook has no live objects. Recalculate and refresh.";
    const WorkbookEntry* workbook = main.workbooks.table().find(query->workbook);
    // A workbook that is not in the table and one that has no registry yet get the same answer, as
    // neither has objects to show.
    WorkbookRegistry* registry = workbook ? main.workbooks.registries().find(workbook->id) : nullptr;
    if (!registry) return BrowserView::from_error(std::string(no_objects));
    // A query that arrives in the middle of a worksheet call is refused before it touches the
    // registry, whose call is still under way.
    if (registry->current_call())
        return BrowserView::from_error("Wait for worksheet calculation to finish, then retry.");
    // Excel waits while the main thread works, so its views leave large curves to the workers.
    auto view = answer_browser_query(*registry, *query, max_main_thread_work);
    return view ? *std::move(view) : BrowserView::from_error(view.error().reason());
}

}  // namespace
}  // namespace dravik::addin

using namespace dravik::addin;

int vj_browser_api_version() {
    return browser_api_version;
}

std::uint64_t vj_browser_revision() {
    MainThread* main = MainThread::current();
    // Zero is also the answer when there is no main thread state to ask, so it does not prove that
    // nothing has changed.
    return main ? main->workbooks.registries().browser_revision().value() : 0;
}

char* vj_browser_snapshot(const std::uint16_t* name, std::size_t length) {
    return json_reply(
        [&] {
            MainThread* main = MainThread::current();
            if (!main)
                return BrowserSnapshot{.error =
                                           "Open the native Dravik add-in and inspect objects on Excel's main thread."};
            return snapshot(*main, name, length);
        },
        unavailable_snapshot);
}

char* vj_browser_query(const std::uint16_t* text, std::size_t length) {
    return json_reply(
        [&] {
            MainThread* main = MainThread::current();
            if (!main) return BrowserView::from_error("Run browser requests on Excel's main thread.");
            // `answer_query` relies on this check and does not repeat it: 65,536 units pass,
            // 65,537 do not.
            if (!text || length == 0 || length > max_query_length)
                return BrowserView::from_error("Invalid browser request.");
            return answer_query(*main, text, length);
        },
        [] { return BrowserView::from_error("The browser request failed. Refresh when Excel is ready."); });
}

char* vj_browser_reset() {
    return json_reply(
        [] {
            MainThread* main = MainThread::current();
            if (!main) return BrowserResetReply{.error = "Reset memory on Excel's main thread."};
            return reset_memory(main->workbooks);
        },
        [] { return BrowserResetReply{.error = "Memory reset failed; rebuild the workbook before continuing."}; });
}

// Takes a reply of the exports above, once; null is ignored.
void vj_browser_free(char* text) {
    free_reply(text);
}
