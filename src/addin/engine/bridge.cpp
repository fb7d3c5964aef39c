#include "addin/engine/bridge.hpp"

#include <algorithm>

namespace dravik::addin {

void Bridge::note(Change change) {
    unreviewed = std::max(unreviewed, change);
    planner.forget_plans();
    setup.signal->raise();
}

void Bridge::remove_job(BridgeJob& job) {
    open_batches.erase(job.serial);
    if (const auto batch = batches.extract(job.serial))
        for (BridgeJob* row : batch.mapped().rows())
            remove_job(*row);
    unclaimed.erase(job.key());
    dispatcher.leave(job);
    jobs.erase(job);
}

}  // namespace dravik::addin
