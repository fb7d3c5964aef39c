#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

#include "addin/engine/engine_metrics.hpp"
#include "addin/engine/engine_setup.hpp"
#include "addin/engine/jobs/job.hpp"
#include "addin/engine/plans/planner.hpp"
#include "addin/engine/workers/engine_job.hpp"

namespace dravik::addin {

class EngineWorkerPool;

/// One computation on a worker, for all the jobs that were committed with its hash.
struct Dispatch {
    SharedRequest request;
    std::uint64_t commit_hash;
    std::uint64_t built_on;
    std::size_t worker;
    std::shared_ptr<CancelFlag> cancel;
    /// By serial.
    std::map<std::uint64_t, BridgeJob*> waiters;
};

/// The dispatches in flight and the workers that run them. There is at most one for a commit hash, and none without a
/// job that waits for it.
class Dispatcher {
public:
    /// Both must outlive it. No thread starts before a worker is asked for.
    Dispatcher(const EngineSetup& setup, EngineMetrics& metrics);
    ~Dispatcher();

    std::size_t worker_count() const;
    std::size_t worker_for(const Commit& commit);
    std::size_t room(std::size_t worker) const;

    /// Whether there was a dispatch of that hash for the job to wait for.
    bool join(BridgeJob& job, std::uint64_t commit_hash);

    /// The commit's worker must have room. It may not begin before `wake_workers`.
    void start(BridgeJob& job, Commit commit, std::uint64_t number);
    void wake_workers();

    /// Cancels the job's dispatch, if it has one and no other job waits for it.
    void leave(BridgeJob& job);
    void cancel_all();

    /// Never waits.
    std::optional<EngineResult> try_receive();

    /// Takes the dispatch out, and frees its waiters. None when it has been cancelled.
    std::optional<Dispatch> complete(std::uint64_t number);

    void release_workbook(WorkbookId workbook);

private:
    using Dispatches = std::map<std::uint64_t, Dispatch>;

    Dispatch take_out(Dispatches::iterator dispatch);
    void cancel(Dispatches::iterator dispatch);

    const EngineSetup& setup_;
    EngineMetrics& metrics_;
    std::unique_ptr<EngineWorkerPool> pool_;
    Dispatches dispatches_;
    std::unordered_map<std::uint64_t, std::uint64_t> numbers_by_hash_;
    std::set<std::size_t> workers_to_wake_;
};

}  // namespace dravik::addin
