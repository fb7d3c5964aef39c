/*
 * Sets up a job from its key and request, and decides whether it must wait.
 */
#include "addin/engine/jobs/job.hpp"

#include <algorithm>

namespace dravik::addin {
namespace {

bool is_not_available(const EngineValue& argument) {
    return argument.first_error() == xlerrNA;
}

}  // namespace

// Members are initialised in declared order, so `is_waiting` reads the stored request, not the
// moved-from parameter.
BridgeJob::BridgeJob(const JobKey& job_key, SharedRequest job_request, std::uint64_t job_serial)
    : request(std::move(job_request)),
      serial(job_serial),
      is_waiting(std::ranges::any_of(request->arguments, is_not_available)),
      key_(job_key),
      topic_(CellTopic::of(job_key)),
      is_delivered_(key_.origin == JobKey::Origin::Companion) {}

}  // namespace dravik::addin
