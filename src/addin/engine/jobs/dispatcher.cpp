/*
 * Sends commits to worker queues and keeps track of which jobs wait for each computation. For a
 * commit, `join` is tried first and `start` follows when it finds no dispatch of that hash;
 * `wake_workers` then lets the queued work begin. `complete` and `cancel` both end in `take_out`,
 * which keeps the two maps and each waiter's `dispatch` in step.
 */
#include "addin/engine/jobs/dispatcher.hpp"

#include <utility>

#include "addin/engine/workers/worker_pool.hpp"

namespace dravik::addin {

Dispatcher::Dispatcher(const EngineSetup& setup, EngineMetrics& metrics) : setup_(setup), metrics_(metrics) {}

Dispatcher::~Dispatcher() {
    for (const auto& [number, dispatch] : dispatches_)
        *dispatch.cancel = true;
}

std::size_t Dispatcher::worker_count() const {
    return pool_ ? pool_->size() : 0;
}

// The pool is made at the first call, so `room` may be called only after it. A routing key keeps
// its worker: with 4 workers, key 10 goes to worker 2 each time.
std::size_t Dispatcher::worker_for(const Commit& commit) {
    if (!pool_) {
        const std::size_t size = setup_.workers ? *setup_.workers : configured_worker_count();
        pool_ = std::make_unique<EngineWorkerPool>(size, setup_.natives, setup_.signal);
    }
    return commit.routing_key % pool_->size();
}

std::size_t Dispatcher::room(std::size_t worker) const {
    return pool_->queue(worker).room();
}

bool Dispatcher::join(BridgeJob& job, std::uint64_t commit_hash) {
    const auto found = numbers_by_hash_.find(commit_hash);
    if (found == numbers_by_hash_.end()) return false;
    dispatches_.at(found->second).waiters.emplace(job.serial, &job);
    job.dispatch = found->second;
    return true;
}

// Neither map replaces an entry, so the number must be new and the hash not in flight.
void Dispatcher::start(BridgeJob& job, Commit commit, std::uint64_t number) {
    const std::size_t worker = worker_for(commit);
    const auto cancel = std::make_shared<CancelFlag>(false);
    dispatches_.emplace(number,
                        Dispatch{job.request, commit.hash, commit.built_on, worker, cancel, {{job.serial, &job}}});
    job.dispatch = number;
    ++metrics_.submitted;
    numbers_by_hash_.emplace(commit.hash, number);
    workers_to_wake_.insert(worker);
    pool_->queue(worker).push(EngineJob{.dispatch = number,
                                        .request = job.request,
                                        .prerequisites = std::move(commit.prerequisites),
                                        .priority = job.key().origin == JobKey::Origin::Companion,
                                        .enqueued_at = EngineClock::now(),
                                        .cancel = cancel});
}

void Dispatcher::wake_workers() {
    for (const std::size_t worker : std::exchange(workers_to_wake_, {}))
        pool_->queue(worker).wake();
}

// `job.dispatch`, when set, names an entry in `dispatches_`, so the lookup is not checked.
void Dispatcher::leave(BridgeJob& job) {
    if (!job.dispatch) return;
    const auto dispatch = dispatches_.find(*std::exchange(job.dispatch, std::nullopt));
    dispatch->second.waiters.erase(job.serial);
    if (dispatch->second.waiters.empty()) cancel(dispatch);
}

void Dispatcher::cancel_all() {
    while (!dispatches_.empty())
        cancel(dispatches_.begin());
}

std::optional<EngineResult> Dispatcher::try_receive() {
    return pool_ ? pool_->results().try_receive() : std::nullopt;
}

// A result may still arrive for a dispatch that was cancelled; it is not found here, and not
// counted as completed.
std::optional<Dispatch> Dispatcher::complete(std::uint64_t number) {
    const auto dispatch = dispatches_.find(number);
    if (dispatch == dispatches_.end()) return std::nullopt;
    ++metrics_.completed;
    return take_out(dispatch);
}

void Dispatcher::release_workbook(WorkbookId workbook) {
    for (std::size_t worker = 0; worker < worker_count(); ++worker) {
        pool_->queue(worker).push(WorkbookRelease{workbook});
        pool_->queue(worker).wake();
    }
}

// The hash goes too, so that a later commit with it starts afresh instead of joining a finished
// dispatch.
Dispatch Dispatcher::take_out(Dispatches::iterator dispatch) {
    Dispatch taken = std::move(dispatches_.extract(dispatch).mapped());
    numbers_by_hash_.erase(taken.commit_hash);
    for (const auto& [serial, job] : taken.waiters)
        job->dispatch.reset();
    return taken;
}

void Dispatcher::cancel(Dispatches::iterator dispatch) {
    *dispatch->second.cancel = true;
    // `take_out` comes last, since it invalidates the iterator that the steps before it read.
    pool_->queue(dispatch->second.worker).withdraw(dispatch->first);
    ++metrics_.canceled;
    take_out(dispatch);
}

}  // namespace dravik::addin
