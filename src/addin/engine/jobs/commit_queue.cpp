/*
 * Moves jobs between the due, stalled and done lists, where putting a job on one list takes it off
 * the list it was on.
 */
#include "addin/engine/jobs/commit_queue.hpp"

#include <algorithm>

namespace dravik::addin {

bool CommitQueue::empty() const {
    return due_.empty() && std::ranges::all_of(stalled_, [](const auto& entry) { return entry.second.empty(); });
}

bool CommitQueue::can_progress(const Room& room) const {
    const auto can_resume = [&](const auto& entry) { return !entry.second.empty() && room(entry.first) > 0; };
    return !due_.empty() || std::ranges::any_of(stalled_, can_resume);
}

void CommitQueue::make_all_due() {
    for (auto& [worker, jobs] : stalled_)
        due_.append(jobs);
    due_.append(done_);
}

// With room for 3 and a limit of 2, two jobs resume. They are gathered apart and then prepended,
// which keeps their order.
void CommitQueue::resume_stalled(const Room& room, std::size_t limit) {
    LinkedList<BridgeJob> resumed;
    for (auto& [worker, jobs] : stalled_)
        for (std::size_t left = jobs.empty() ? 0 : std::min(room(worker), limit); left > 0 && !jobs.empty(); --left)
            resumed.push_back(*jobs.front());
    due_.prepend(resumed);
}

}  // namespace dravik::addin
