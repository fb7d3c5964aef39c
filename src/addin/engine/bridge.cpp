#include "addin/engine/bridge.hpp"

#include <algorithm>

namespace dravik::addin {

void Bridge::note(Change change) {
    unreviewed = std::max(unreviewed, change);
    planner.forget_plans();
    setup.signal->raise();
}

void Bridge::remove_job(BridgeJob& job, std::vector<JobTable::Erased>* remains) {
    open_batches.erase(job.serial);
    if (const auto batch = batches.extract(job.serial))
        for (BridgeJob* row : batch.mapped().rows())
            remove_job(*row, remains);
    unclaimed.erase(job.key());
    dispatcher.leave(job);
    JobTable::Erased erased = jobs.erase(job);
    if (remains) remains->push_back(std::move(erased));
}

}  // namespace dravik::addin
