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

void Bridge::remove_jobs_of_workbook(WorkbookId workbook, JobTable::Released& remains) {
    // Where the workbook's cells hold every job, as when the only workbook with jobs closes, every dispatch and batch
    // is theirs, and the table goes whole without a look at each job, which would touch tens of thousands of nodes.
    if (jobs.holds_only_cells_of(workbook)) {
        open_batches.clear();
        batches.clear();
        unclaimed.clear();
        dispatcher.cancel_all();
        jobs.erase_every(remains);
        return;
    }
    std::vector<BridgeJob*> leaving = jobs.of_workbook(workbook);
    // A batch's rows leave with it, wherever they were asked for: those of another workbook join the end.
    for (std::size_t index = 0; index < leaving.size(); ++index) {
        BridgeJob& job = *leaving[index];
        open_batches.erase(job.serial);
        if (const auto batch = batches.extract(job.serial))
            for (BridgeJob* row : batch.mapped().rows())
                if (row->request->site.workbook != workbook) leaving.push_back(row);
        unclaimed.erase(job.key());
        dispatcher.leave(job);
    }
    jobs.erase_all(leaving, workbook, remains);
}

}  // namespace dravik::addin
