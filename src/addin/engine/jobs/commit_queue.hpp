#pragma once

#include <cstddef>
#include <functional>
#include <map>

#include "addin/engine/jobs/job.hpp"

namespace dravik::addin {

/// The order of commits. Every job is in one of three places: due, stalled until a worker has room, or done with.
class CommitQueue {
public:
    /// Of the queue of the worker with that index.
    using Room = std::function<std::size_t(std::size_t worker)>;

    /// The job that has been due longest, or null. It stays so until it is put elsewhere.
    BridgeJob* next() const { return due_.front(); }

    /// No job is due or stalled.
    bool empty() const;

    /// A commit could be made now, without waiting for a worker.
    bool can_progress(const Room& room) const;

    void make_due(BridgeJob& job) { due_.push_back(job); }
    void stall(BridgeJob& job, std::size_t worker) { stalled_[worker].push_back(job); }
    void finish(BridgeJob& job) { done_.push_back(job); }

    void make_all_due();

    /// Every job that it holds goes to `into`, which then holds their links.
    void take_all(LinkedList<BridgeJob>& into) {
        make_all_due();
        into.append(due_);
    }

    /// Puts as many stalled jobs first as their workers have room for, and at most `limit` for each.
    void resume_stalled(const Room& room, std::size_t limit);

private:
    LinkedList<BridgeJob> due_;
    std::map<std::size_t, LinkedList<BridgeJob>> stalled_;
    LinkedList<BridgeJob> done_;
};

}  // namespace dravik::addin
