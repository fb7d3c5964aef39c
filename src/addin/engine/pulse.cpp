/*
 * One pulse takes the bridge through a fixed order: unclaimed jobs go, changes are reviewed, jobs
 * are committed, results are taken, batches are settled and unused objects are dropped. The review
 * precedes the commits so that they are planned from current definitions. A single `Settlement`
 * serves the whole pulse and supplies the changed topics for the reply, while `unreviewed` and
 * `was_interrupted` carry state from one pulse to the next.
 */
#include "addin/engine/pulse.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "addin/engine/bridge.hpp"
#include "addin/engine/settlement.hpp"

namespace dravik::addin {
namespace {

constexpr std::size_t most_commits = 128;
constexpr std::size_t most_results = 256;
constexpr std::chrono::milliseconds time_for_commits{12};

void review_changes(Bridge& bridge, ObjectRegistry& registries) {
    // `sweep` stands first so that it runs in each pulse; the other way round, a difference in the
    // failures would skip it.
    if (registries.sweep() || bridge.failures.differ_from_review()) bridge.unreviewed = Change::Outdates;
    bridge.failures.mark_reviewed();
    if (bridge.unreviewed == Change::None) return;
    bridge.definitions.erase_if([&](const Definition& known) { return !registries.resolves(known.handle); });
    bridge.circular_inputs.review(bridge.definitions, bridge.failures);
    bridge.planner.forget_plans();
    bridge.jobs.schedule_all();
    // Cleared only once the review is done, so an exception on the way leaves the change to be
    // reviewed by the next pulse.
    bridge.unreviewed = Change::None;
    registries.browser_revision().bump();
}

void remove_unclaimed_jobs(Bridge& bridge) {
    // The list is emptied before the jobs are removed, so a key added meanwhile waits for the next
    // pulse. A key whose job has already gone is passed over.
    for (const JobKey& key : std::exchange(bridge.unclaimed, {}))
        if (BridgeJob* job = bridge.jobs.find(key)) bridge.remove_job(*job);
}

CommitQueue::Room room_in(const Bridge& bridge) {
    return [&](std::size_t worker) { return bridge.dispatcher.room(worker); };
}

void commit_jobs(Bridge& bridge, Settlement& settlement, EngineClock::time_point deadline) {
    CommitQueue& queue = bridge.jobs.commit_queue();
    queue.resume_stalled(room_in(bridge), most_commits);
    // The time is checked between commits, so one that has begun is finished even if it overruns
    // the deadline.
    for (std::size_t count = 0; count < most_commits && queue.next() && EngineClock::now() <= deadline; ++count)
        settlement.commit(*queue.next());
    bridge.dispatcher.wake_workers();
}

/// Whether it stopped at its limit.
bool take_results(Bridge& bridge, Settlement& settlement) {
    for (std::size_t count = 0; count < most_results; ++count) {
        auto result = bridge.dispatcher.try_receive();
        if (!result) return false;
        settlement.accept(*std::move(result));
    }
    // This is also the answer when exactly 256 results were waiting and none is left, in which
    // case the extra pulse may find nothing to take.
    return true;
}

bool drop_unused_objects(Bridge& bridge) {
    // The callback runs while the object still exists, since the cache entry is found by its hash
    // and handle.
    return bridge.engine_objects.drop_unused(
        [&](const EngineObject& object) { bridge.cache.erase(object.commit_hash, object.definition.handle); });
}

void update_metrics(Bridge& bridge, EngineClock::duration duration) {
    EngineMetrics& metrics = bridge.metrics;
    metrics.definitions = bridge.definitions.size() + bridge.engine_objects.size();
    metrics.subscriptions = bridge.jobs.size() - bridge.jobs.batch_row_count();
    metrics.workers = bridge.dispatcher.worker_count();
    metrics.pending = bridge.jobs.count_without_outcome();
    // Both figures take in the whole pulse, not just its commits: one adds the durations up, the
    // other keeps the longest.
    metrics.commit_ms += milliseconds(duration);
    metrics.max_dispatch_ms = std::max(metrics.max_dispatch_ms, milliseconds(duration));
}

}  // namespace

PulseReply pulse(Engine& engine, ObjectRegistry& registries) {
    const auto start = EngineClock::now();
    Bridge& bridge = engine.bridge();
    bridge.setup.signal->acknowledge();
    Settlement settlement(bridge, registries.browser_revision());
    // The flag stays true during the work and is reset only at the end. A pulse left by an
    // exception therefore makes the next one start over.
    if (std::exchange(bridge.was_interrupted, true)) settlement.start_over();

    remove_unclaimed_jobs(bridge);
    review_changes(bridge, registries);
    // The time runs from the start of the pulse: if the review took 10 ms, 2 ms remain for
    // commits, and after more than 12 ms no job is committed in this turn.
    commit_jobs(bridge, settlement, start + time_for_commits);
    const bool has_more_results = take_results(bridge, settlement);
    settlement.settle_batches();
    if (drop_unused_objects(bridge)) registries.browser_revision().bump();

    const CommitQueue& queue = bridge.jobs.commit_queue();
    if (has_more_results || queue.can_progress(room_in(bridge))) bridge.setup.signal->raise();
    PulseReply reply{.changed = settlement.changed_topics(),
                     .pending = bridge.jobs.count_unanswered(),
                     .pending_delivery = bridge.jobs.count_undelivered(),
                     .settled = queue.empty(),
                     .submitted = bridge.metrics.submitted,
                     .completed = bridge.metrics.completed};
    update_metrics(bridge, EngineClock::now() - start);
    bridge.was_interrupted = false;
    return reply;
}

}  // namespace dravik::addin
