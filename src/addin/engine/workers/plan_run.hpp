#pragma once

#include "addin/engine/natives.hpp"
#include "addin/engine/workers/engine_job.hpp"
#include "addin/engine/workers/worker_memo.hpp"
#include "addin/registry/object_registry.hpp"

namespace dravik::addin {

/// Builds in the registries whichever of the job's prerequisites they lack, prepares its contexts, and runs its own
/// native on them. The first failure is the answer. Adds to `built` as it goes.
NativeResult run_plan(const EngineJob& job, const Natives& natives, ObjectRegistry& registries, WorkerMemo& memo,
                      BuildCounts& built);

}  // namespace dravik::addin
