/*
 * Hands one worker its tasks, all under one mutex. The pushes sort jobs by dispatch into two maps,
 * and `take` sleeps until there is a release, a job or the close. The close wins over whatever is
 * still queued.
 */
#include "addin/engine/workers/worker_queue.hpp"

#include <algorithm>
#include <utility>

namespace dravik::addin {
namespace {

constexpr int longest_priority_streak = 7;

}  // namespace

std::size_t WorkerQueue::room() const {
    const std::lock_guard lock(mutex_);
    // `push` does not check the capacity, so without the minimum an overfull queue would wrap the
    // unsigned difference to a huge room.
    return capacity - std::min(capacity, priority_.size() + ordinary_.size());
}

void WorkerQueue::push(EngineJob job) {
    const std::lock_guard lock(mutex_);
    Jobs& jobs = job.priority ? priority_ : ordinary_;
    // Copied first, as the job is moved from in the call that needs its key.
    const std::uint64_t dispatch = job.dispatch;
    jobs.emplace_hint(jobs.end(), dispatch, std::move(job));
}

void WorkerQueue::push(WorkbookRelease release) {
    const std::lock_guard lock(mutex_);
    releases_.push_back(release);
}

void WorkerQueue::withdraw(std::uint64_t dispatch) {
    const std::lock_guard lock(mutex_);
    priority_.erase(dispatch);
    ordinary_.erase(dispatch);
}

void WorkerQueue::close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    wake();
}

std::optional<WorkerQueue::Task> WorkerQueue::take() {
    std::unique_lock lock(mutex_);
    has_news_.wait(lock, [&] { return closed_ || !releases_.empty() || !priority_.empty() || !ordinary_.empty(); });
    if (closed_) return std::nullopt;
    if (!releases_.empty()) {
        const WorkbookRelease release = releases_.back();
        releases_.pop_back();
        return release;
    }
    Jobs& jobs = next_in_turn();
    priority_streak_ = &jobs == &priority_ ? std::min(priority_streak_ + 1, longest_priority_streak) : 0;
    return std::move(jobs.extract(jobs.begin()).mapped());
}

WorkerQueue::Jobs& WorkerQueue::next_in_turn() {
    if (priority_.empty()) return ordinary_;
    if (ordinary_.empty() || priority_streak_ < longest_priority_streak) return priority_;
    // After seven in a row the older dispatch goes: of priority 12 and ordinary 9, the 9; of 8 and
    // 9, the 8, and the streak stays at seven.
    return priority_.begin()->first < ordinary_.begin()->first ? priority_ : ordinary_;
}

}  // namespace dravik::addin
