/*
 * Writes the bridge's state as JSON for whoever asks. The metrics form the base object, to which
 * the counts, the failures and, for a small table, the jobs are added. It only reads, and goes
 * over the job table several times.
 */
#include "addin/engine/status_report.hpp"

#include <set>
#include <utility>

#include "addin/engine/bridge.hpp"
#include "dravik/core/json/value.hpp"

namespace dravik::addin {
namespace {

using json::Value;

constexpr std::size_t most_diagnostics = 10;
constexpr std::size_t most_job_rows = 32;

// A number or text is given as it is; any other value that is no error is only called a table,
// which keeps the report short.
std::string summary_of(const std::optional<Outcome>& outcome) {
    if (!outcome) return "pending";
    const EngineValue& value = outcome->value;
    if (value.error()) return formatted("Excel error {}", value.error()->code);
    return value.number() || value.text() ? value.to_text() : "table";
}

Value::Array job_rows(const Bridge& bridge) {
    Value::Array rows;
    for (const auto& [key, job] : bridge.jobs.all()) {
        const BrowserCell cell = BrowserCell::at(job.request->site.cell);
        rows.push_back({Value::Object{{"column", {cell.column}},
                                      {"current", {bridge.is_current(job)}},
                                      {"delivered", {job.is_delivered()}},
                                      {"function", {std::string(job.request->native)}},
                                      {"row", {cell.row}},
                                      {"value", {summary_of(job.outcome())}}}});
    }
    return rows;
}

void add_failures(Value::Object& report, const JobTable& jobs) {
    std::uint64_t errors = 0;
    Value::Array diagnostics;
    // The count rises for each failure but only the first ten messages are kept: twelve failures
    // give 12 errors and 10 diagnostics. The increment must stay last but for its own comparison,
    // or jobs without a message would be counted.
    for (const auto& [key, job] : jobs.all())
        if (job.outcome() && !job.outcome()->message.empty() && ++errors <= most_diagnostics)
            diagnostics.push_back({job.outcome()->message});
    report["errors"] = {errors};
    report["diagnostics"] = {std::move(diagnostics)};
}

// Jobs may share a topic, so a set counts each topic once; jobs without a cell have none.
std::uint64_t count_topics(const JobTable& jobs) {
    std::set<CellTopic> topics;
    for (const auto& [key, job] : jobs.all())
        if (key.has_cell()) topics.insert(job.topic());
    return topics.size();
}

}  // namespace

std::string engine_status_json(Engine& engine, const ObjectRegistry& registries, const std::string& lifecycle_error) {
    const Bridge& bridge = engine.bridge();
    const JobTable& jobs = bridge.jobs;
    auto report = std::get<Value::Object>(json::to_value(bridge.metrics).content);
    report["lifecycle_error"] = {lifecycle_error};
    // After an outdating change no present answer can be relied on, so every job counts as
    // pending, even those that hold an outcome.
    report["pending"] = {bridge.unreviewed == Change::Outdates ? jobs.size() : jobs.count_unanswered()};
    // Covers reviews, commits and sweeps still to come. A job that is merely waiting for its
    // worker is seen in the pending count instead.
    report["settled"] = {bridge.unreviewed == Change::None && !bridge.failures.differ_from_review() &&
                         jobs.commit_queue().empty() && !registries.awaits_sweep()};
    report["pending_delivery"] = {jobs.count_undelivered()};
    report["waiting_inputs"] = {jobs.count_waiting()};
    report["notification_groups"] = {count_topics(jobs)};
    add_failures(report, jobs);
    // With 33 jobs or more the key is left out altogether, not given as an empty list.
    if (jobs.size() <= most_job_rows) report["jobs"] = {job_rows(bridge)};
    return json::to_text(report);
}

}  // namespace dravik::addin
