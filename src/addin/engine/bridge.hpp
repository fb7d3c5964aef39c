#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "addin/engine/engine_metrics.hpp"
#include "addin/engine/engine_setup.hpp"
#include "addin/engine/jobs/batch.hpp"
#include "addin/engine/jobs/dispatcher.hpp"
#include "addin/engine/jobs/job_table.hpp"
#include "addin/engine/jobs/result_cache.hpp"
#include "addin/engine/plans/planner.hpp"
#include "addin/engine/site_occupancy.hpp"

namespace dravik::addin {

/// How much has happened that no pulse has yet reviewed.
enum class Change : std::uint8_t {
    None,
    /// Every job is to be committed again, but its outcome stands until then.
    Reschedules,
    /// Any outcome may be out of date.
    Outdates,
};

/// All that the engine knows on Excel's main thread, which alone touches it.
///
/// Worksheet calls only leave definitions, failures and jobs here, for in the middle of a recalculation a context has
/// some of its new inputs and some of its old. The pulse comes between recalculations: it reviews what has changed,
/// commits the jobs to what is then defined, and collects what the workers have answered.
struct Bridge {
    /// The setup must outlive the bridge.
    Bridge(const EngineSetup& engine_setup, std::uint64_t first_serial) : setup(engine_setup), serial(first_serial) {}
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    const EngineSetup& setup;
    EngineMetrics metrics;
    /// The last number given to a definition, a job or a dispatch.
    std::uint64_t serial;
    Change unreviewed = Change::None;
    /// The last pulse ended in a fault.
    bool was_interrupted = false;

    EngineObjects engine_objects;
    DefinitionTable definitions{engine_objects};
    CellFailures failures;
    CircularInputGuard circular_inputs;
    Planner planner{definitions, engine_objects, failures, circular_inputs};

    JobTable jobs{engine_objects};
    Dispatcher dispatcher{setup, metrics};
    ResultCache cache;
    SiteOccupancy occupancy;
    /// By the serial of the parent.
    std::map<std::uint64_t, Batch> batches;
    /// Those whose parent waits for its rows.
    std::set<std::uint64_t> open_batches;
    /// Jobs that go at the next pulse, unless their cell, which is being calculated, asks for them again.
    std::set<JobKey> unclaimed;

    /// And asks for a pulse.
    void note(Change change);

    /// With its batch's rows, and its dispatch unless another job waits for it. The jobs go into `remains` when there
    /// is one, to be destroyed elsewhere, and are destroyed at once otherwise.
    void remove_job(BridgeJob& job, std::vector<JobTable::Erased>* remains = nullptr);
    /// All the jobs asked for on behalf of a workbook that is closing, with their batches' rows, into `remains`.
    void remove_jobs_of_workbook(WorkbookId workbook, JobTable::Released& remains);

    /// Nothing has changed since its commit.
    bool is_current(const BridgeJob& job) const { return jobs.is_confirmed(job) && unreviewed != Change::Outdates; }
};

}  // namespace dravik::addin
