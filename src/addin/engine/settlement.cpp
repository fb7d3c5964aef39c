/*
 * Carries a job from its commit to an outcome. A commit answers from the cache, joins or starts a
 * dispatch, opens a batch, or records a failure. The outcomes still owed come later, from accept
 * for a dispatch and from settle_batches for a batch. Along the way withdraw clears what a job
 * held and confirm ends its commit, and both may add to changed_, the set that changed_topics
 * reads.
 */
#include "addin/engine/settlement.hpp"

#include <algorithm>
#include <utility>

#include "addin/registry/engine_handle.hpp"
#include "addin/registry/object_handle.hpp"

namespace dravik::addin {
namespace {

// Bounds the rows that one commit of a batch adds. A batch of 300 rows takes three commits, which
// add 128, 128 and 44.
constexpr std::size_t most_new_rows = 128;

void count(const EngineResult& result, EngineMetrics& metrics) {
    metrics.queue_ms += milliseconds(result.queue_wait);
    metrics.native_ms += milliseconds(result.run_time);
    metrics.definitions_built += result.built.natives;
    metrics.context_builds += result.built.contexts;
    metrics.curve_builds += result.built.curves;
}

// An empty outcome means that the worker faulted, so the text comes from here; an error that the
// native returned keeps its own message.
Outcome outcome_of(const EngineResult& result) {
    if (!result.outcome)
        return Outcome::failure(result.ran_out_of_memory ? "out of memory; previous cell state was released"
                                                         : "native worker panicked");
    const NativeResult& answer = *result.outcome;
    return answer ? Outcome{*answer} : Outcome::failure(answer.error());
}

}  // namespace

void Settlement::commit(BridgeJob& job) {
    // A cell that fails loses its objects. Were the job told so, the refresh would make them anew under other handles,
    // for another job, without end.
    const bool is_orphaned = job.uses_own_definition && bridge_.failures.message_of(job.key().cell());
    // Such a job is confirmed with no outcome and no commit hash, so whatever commit follows sees
    // a changed hash and starts afresh.
    if (job.is_waiting || is_orphaned) {
        withdraw(job);
        confirm(job);
    } else if (Batch::is_asked_by(*job.request)) {
        expand_batch(job);
    } else {
        commit_request(job);
    }
}

// The hash decides whether the job's present answer or dispatch still holds. An equal hash leaves
// both untouched. A job without a hash differs from any commit, so a withdrawn job always goes on
// to the cache or a dispatch.
void Settlement::commit_request(BridgeJob& job) {
    auto commit = bridge_.planner.commit(*job.request);
    if (!commit) return fail(job, std::move(commit.error()));
    if (commit->hash != job.commit_hash) {
        withdraw(job);
        const EngineValue* cached = bridge_.cache.find(commit->hash);
        if (!cached) return dispatch(job, *std::move(commit));
        bridge_.jobs.set_outcome(job, Outcome{*cached});
        // The cached text may be the handle of an object that another cell's request built, and
        // that request must then be known to be shown here.
        if (const std::string* handle = cached->text())
            if (const EngineObject* object = bridge_.engine_objects.find(*handle))
                note_answer(job, object->definition.request);
        job.commit_hash = commit->hash;
        ++job.version;
    }
    // Counts unchanged commits and cache hits alike.
    ++bridge_.metrics.reused;
    confirm(job);
}

void Settlement::dispatch(BridgeJob& job, Commit commit) {
    Dispatcher& dispatcher = bridge_.dispatcher;
    // Copied first, since the commit is moved into the dispatcher before the hash is stored in the
    // job.
    const std::uint64_t hash = commit.hash;
    // Jobs with the same hash share one dispatch, which needs no further room with a worker.
    if (!dispatcher.join(job, hash)) {
        const std::size_t worker = dispatcher.worker_for(commit);
        // The job is left unconfirmed and without a hash, so when the queue yields it again its
        // commit takes this path anew.
        if (dispatcher.room(worker) == 0) return bridge_.jobs.commit_queue().stall(job, worker);
        dispatcher.start(job, std::move(commit), ++bridge_.serial);
    }
    job.commit_hash = hash;
    ++job.version;
    confirm(job);
}

void Settlement::expand_batch(BridgeJob& parent) {
    auto entry = bridge_.batches.find(parent.serial);
    if (entry == bridge_.batches.end()) {
        auto checked = Batch::of(parent, *bridge_.setup.natives);
        if (!checked) return fail(parent, std::move(checked.error()));
        entry = bridge_.batches.emplace(parent.serial, *std::move(checked)).first;
    }
    Batch& batch = entry->second;
    // With exactly 128 rows the batch is complete after the loop and goes on at once; with 129 the
    // parent returns to the queue for the last one.
    for (std::size_t added = 0; added < most_new_rows && !batch.has_all_rows(); ++added)
        batch.add_row(bridge_.jobs, ++bridge_.serial);
    if (!batch.has_all_rows()) return bridge_.jobs.commit_queue().make_due(parent);

    const auto commit = bridge_.planner.commit(*parent.request);
    parent.commit_hash = commit ? std::optional(commit->hash) : std::nullopt;
    // The old outcome is set aside without withdraw, which would mark the parent undelivered.
    // settle_batches compares it with the new one, so a batch that comes out the same need not
    // refresh its cell.
    if (parent.outcome()) batch.previous_outcome = parent.outcome();
    bridge_.jobs.set_outcome(parent, std::nullopt);
    bridge_.open_batches.insert(parent.serial);
    confirm(parent);
}

void Settlement::fail(BridgeJob& job, std::string message) {
    Outcome failure = Outcome::failure(std::move(message));
    // The same failure met again is only confirmed. Withdrawing it would mark it undelivered and
    // have the cell refreshed for a message it already shows.
    if (job.commit_hash || job.outcome() != failure) {
        withdraw(job);
        bridge_.jobs.set_outcome(job, std::move(failure));
        ++job.version;
    }
    confirm(job);
}

void Settlement::accept(EngineResult result) {
    const auto dispatch = bridge_.dispatcher.complete(result.dispatch);
    // A dispatch that the dispatcher no longer knows has nobody to answer, and its result is
    // dropped uncounted.
    if (!dispatch) return;
    count(result, bridge_.metrics);
    Outcome outcome = outcome_of(result);
    if (const std::string* text = outcome.value.text(); text && text->starts_with(object_handle_prefix))
        outcome.value = keep_object(*dispatch, result);
    // Failures are not cached, so a later commit with this hash runs again. The insertion follows
    // keep_object, so that the cache holds the main thread's handle and not the worker's.
    if (result.outcome && *result.outcome)
        bridge_.cache.insert(dispatch->commit_hash, dispatch->request->site.workbook, outcome.value);

    // One that has been scheduled meanwhile takes it too. Its next commit will tell whether it still holds.
    const bool is_object = outcome.value.text() && outcome.value.text()->starts_with(engine_handle_prefix);
    for (const auto& [serial, job] : dispatch->waiters) {
        bridge_.jobs.set_outcome(*job, outcome);
        if (is_object) note_answer(*job, dispatch->request);
        announce_if_undelivered(*job);
    }
}

EngineValue Settlement::keep_object(const Dispatch& dispatch, EngineResult& result) {
    const CallSite& site = dispatch.request->site;
    const std::string_view kind = result.description ? std::string_view(result.description->kind) : "Result";
    // The dispatch number goes into the handle, so two builds of one kind in one workbook get
    // different names.
    std::string handle = to_string(EngineHandle{kind, site.workbook, result.dispatch});
    bridge_.engine_objects.add({
        .definition =
            {.handle = handle, .request = dispatch.request, .serial = result.dispatch, .built_on = dispatch.built_on},
        .commit_hash = dispatch.commit_hash,
        .description = std::move(result.description),
    });
    bridge_.jobs.mark_readers_undelivered(site.cell);
    browser_revision_.bump();
    return handle;
}

void Settlement::note_answer(const BridgeJob& job, const SharedRequest& builder) {
    // A job shown in the builder's own cell is no sharing; anything else keeps the build's
    // occupant number from being reused while the request lives.
    if (job.key() != JobKey::of_cell(builder->site, builder->native)) bridge_.occupancy.note_shown_elsewhere(builder);
}

void Settlement::settle_batches() {
    // The predicate does the settling, and returning true removes the batch from the open ones.
    // Nothing in it may call withdraw, which erases from the same set.
    std::erase_if(bridge_.open_batches, [&](std::uint64_t serial) {
        Batch& batch = bridge_.batches.at(serial);
        BridgeJob& parent = batch.parent();
        // An unconfirmed parent is still to be committed, and its batch stays open until then.
        auto outcome = bridge_.jobs.is_confirmed(parent) ? batch.outcome(bridge_.jobs) : std::nullopt;
        if (!outcome) return false;
        if (outcome != std::exchange(batch.previous_outcome, std::nullopt)) bridge_.jobs.set_delivered(parent, false);
        bridge_.jobs.set_outcome(parent, std::move(outcome));
        announce_if_undelivered(parent);
        return true;
    });
}

void Settlement::start_over() {
    bridge_.dispatcher.cancel_all();
    for (const auto& entry : bridge_.jobs.all())
        withdraw(*bridge_.jobs.find(entry.first));
    bridge_.unreviewed = Change::Outdates;
}

std::vector<std::string> Settlement::changed_topics() const {
    std::vector<std::string> topics;
    for (const CellTopic& topic : changed_)
        topics.push_back(to_string(topic));
    // The set is ordered by the topics' own comparison, which need not be that of their text: as
    // text, 10 comes before 9.
    std::ranges::sort(topics);
    return topics;
}

void Settlement::withdraw(BridgeJob& job) {
    bridge_.dispatcher.leave(job);
    bridge_.open_batches.erase(job.serial);
    job.commit_hash.reset();
    // A topic is named only if there was an outcome to lose, since a cell without one has nothing
    // outdated to show.
    if (job.outcome()) {
        if (job.key().has_cell()) changed_.insert(job.topic());
        bridge_.jobs.set_outcome(job, std::nullopt);
    }
    bridge_.jobs.set_delivered(job, false);
}

void Settlement::confirm(BridgeJob& job) {
    // Must come first, as the announcement passes over jobs that are not confirmed.
    bridge_.jobs.confirm(job);
    announce_if_undelivered(job);
}

void Settlement::announce_if_undelivered(const BridgeJob& job) {
    if (job.awaits_delivery() && bridge_.jobs.is_confirmed(job)) changed_.insert(job.topic());
}

}  // namespace dravik::addin
