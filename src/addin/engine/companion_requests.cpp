/*
 * Turns the companion's queries into jobs in the bridge's table and reads their answers back a
 * page at a time. Submitting a query computes nothing here: it inserts the job, raises the signal
 * and answers with a number. Paging and cancelling look the job up by that number afresh, so one
 * that has gone is an error for the first and nothing to do for the second.
 */
#include "addin/engine/companion_requests.hpp"

#include <algorithm>

#include "addin/engine/bridge.hpp"
#include "addin/engine/browser_query.hpp"
#include "addin/engine/result_page.hpp"
#include "dravik/core/json/to_text.hpp"

namespace dravik::addin {
namespace {

constexpr std::size_t most_refresh_targets = 128;

SharedRequest request_for(const BrowserQuery& query, const std::string& query_text, const CallSite& site) {
    // Without position terms this is a plain evaluate call with its last three arguments empty, so
    // its digest equals that of a worksheet cell making the same call in the same workbook.
    if (query.view == "evaluate" && !query.has_position_terms())
        return EngineRequest::make(native::evaluate,
                                   {query.context, query.handle, query.request_name(), query.pricer, {}, {}, {}}, site);
    // The handles are arguments of their own, so that the worker builds their objects first.
    return EngineRequest::make(native::browser, {query.handle, query.context, query.pricer, query_text}, site);
}

void remove_job(Bridge& bridge, const JobKey& key) {
    if (BridgeJob* job = bridge.jobs.find(key)) bridge.remove_job(*job);
}

}  // namespace

JobReply submit_companion_job(Engine& engine, const WorkbookTable& workbooks, const std::string& query_text) {
    const auto query = BrowserQuery::parse(query_text);
    if (!query) return {.error = query.error()};
    const WorkbookEntry* workbook = workbooks.find(query->workbook);
    if (!workbook) return {.error = "workbook session is closed"};

    Bridge& bridge = engine.bridge();
    // Incremented before use, so no job gets 0, which stands for a refused submission.
    const std::uint64_t number = ++bridge.serial;
    const CallSite site{.workbook = workbook->id, .cell = {.row = static_cast<std::int32_t>(number)}};
    bridge.jobs.insert(JobKey::of_companion(number), request_for(*query, query_text, site), number);
    // Only after the insertion, so that the pulse finds the job.
    bridge.setup.signal->raise_again();
    return {.job = number, .pending = true};
}

JobReply take_page(Engine& engine, std::uint64_t job, std::uint64_t first_row, std::uint64_t row_count) {
    const BridgeJob* found = engine.bridge().jobs.find(JobKey::of_companion(job));
    if (!found) return {.job = job, .error = "job was canceled or workbook closed"};
    if (!found->outcome()) return {.job = job, .pending = true, .revision = found->version};
    const auto& [value, message] = *found->outcome();
    // Asking for 0 rows gives 1, and asking for 1000 gives 256.
    const auto page = build_result_page(value, first_row, std::clamp<std::uint64_t>(row_count, 1, most_rows_in_page));
    // An outcome that is no longer current is still handed out, but marked as pending.
    return {.job = job,
            .pending = !engine.bridge().is_current(*found),
            .result = json::to_text(page.view),
            .error = message,
            .total_rows = page.total_rows,
            .revision = found->version};
}

void cancel_companion_job(Engine& engine, std::uint64_t job) {
    remove_job(engine.bridge(), JobKey::of_companion(job));
}

std::vector<std::pair<WorkbookId, CellId>> unsubscribe(Engine& engine, std::string_view key) {
    Bridge& bridge = engine.bridge();
    std::vector<std::pair<WorkbookId, CellId>> cells;
    if (const auto topic = CellTopic::parse(key)) {
        for (BridgeJob* job : bridge.jobs.of_topic(*topic)) {
            // The cell is noted before the removal, after which the job must not be used.
            cells.emplace_back(job->key().workbook, job->key().cell());
            bridge.remove_job(*job);
        }
    } else if (const auto job = JobKey::parse(key)) {
        // The list stays empty here, even when the key names a cell's job.
        remove_job(bridge, *job);
    }
    return cells;
}

std::vector<CellId> refresh_targets(Engine& engine) {
    return engine.bridge().jobs.refresh_targets(most_refresh_targets);
}

}  // namespace dravik::addin
