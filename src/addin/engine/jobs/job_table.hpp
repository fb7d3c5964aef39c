#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "addin/engine/jobs/commit_queue.hpp"
#include "addin/engine/jobs/job.hpp"
#include "addin/engine/plans/engine_objects.hpp"
#include "addin/registry/registry_observer.hpp"

namespace dravik::addin {

/// Every job, with the counts and indexes that spare a pulse from looking at any that it does not change. A job is
/// either scheduled, and then in the commit queue, or confirmed in the present generation.
class JobTable {
public:
    /// A job keeps the engine objects among its arguments, and the one that is its value.
    explicit JobTable(EngineObjects& engine_objects) : engine_objects_(engine_objects) {}

    const std::map<JobKey, BridgeJob>& all() const { return jobs_; }

    /// Null when there is none.
    BridgeJob* find(const JobKey& key);

    std::vector<BridgeJob*> of_cell(const CellId& cell);
    /// Those asked for on behalf of the workbook, in key order.
    std::vector<BridgeJob*> of_workbook(WorkbookId workbook);
    /// Those whose cells subscribed to the topic, wherever Excel has moved them since.
    std::vector<BridgeJob*> of_topic(const CellTopic& topic);

    /// The key must be free. The job is scheduled.
    BridgeJob& insert(const JobKey& key, SharedRequest request, std::uint64_t serial);

private:
    struct ByKey {
        bool operator()(const BridgeJob* a, const BridgeJob* b) const { return a->key() < b->key(); }
    };
    using Jobs = std::map<JobKey, BridgeJob>;
    using JobSet = std::set<const BridgeJob*, ByKey>;
    /// By source cell, and then by serial.
    using Readers = std::map<std::pair<CellId, std::uint64_t>, BridgeJob*>;
    /// By topic, and then by serial.
    using Strayed = std::map<std::pair<CellTopic, std::uint64_t>, BridgeJob*>;

public:
    /// A job that the table has let go of, which nothing else refers to, for the caller to destroy when it likes.
    using Erased = Jobs::node_type;
    Erased erase(BridgeJob& job);

    /// What `erase_all` lets go of, for the caller to destroy when it likes: the jobs one by one, or, where they were
    /// most of the table, with the indexes' entries that the few others left behind.
    struct Released {
        /// Where the table went whole, the ring of the commit queue's links among its jobs, which each leaves as it is
        /// destroyed: first, so that it goes last.
        std::unique_ptr<LinkedList<BridgeJob>> links;
        std::vector<Erased> erased;
        Jobs jobs;
        JobSet undelivered;
        JobSet waiting;
        Readers readers;
        Strayed strayed;

        std::size_t job_count() const { return erased.size() + jobs.size(); }
        std::size_t shed(std::size_t most);
        std::size_t size() const {
            return job_count() + undelivered.size() + waiting.size() + readers.size() + strayed.size();
        }
    };
    /// Every job is a cell's of that workbook.
    bool holds_only_cells_of(WorkbookId workbook) const;
    /// As `erase_all` for every job, where every job is a cell's of the closing workbook: the table and its indexes go
    /// whole, and no job is looked at. The jobs' uses of the workbook's objects go with the objects.
    void erase_every(Released& released);
    /// As `erase` for each, at once: the workbook is closing, and its engine objects go with it, so that its jobs'
    /// uses of them are not released one by one. Where they are most of the jobs, the others move to new indexes
    /// instead.
    void erase_all(std::span<BridgeJob* const> jobs, WorkbookId closing, Released& released);

    /// The jobs of each cell go to its new place, all at once, with their outcomes and topics. No two cells may move
    /// to one place, and no job may stand at a destination that does not move itself.
    void move_cells(std::span<const CellMove> moves);

    /// The job's cell has subscribed to the topic.
    void set_topic(BridgeJob& job, const CellTopic& topic);

    void set_outcome(BridgeJob& job, std::optional<Outcome> outcome);
    void set_delivered(BridgeJob& job, bool delivered);

    /// The cell has built another engine object, so the jobs on its earlier ones are to be refreshed.
    void mark_readers_undelivered(const CellId& source);

    /// Rises each time that all jobs are scheduled. From 1.
    std::uint64_t generation() const { return generation_; }
    bool is_confirmed(const BridgeJob& job) const { return job.confirmed_in_ == generation_; }
    bool is_answered(const BridgeJob& job) const { return is_confirmed(job) && job.outcome_; }

    /// For a job that is scheduled.
    void confirm(BridgeJob& job);
    void schedule_all();

    /// For ordering the jobs that are scheduled. They enter and leave it through the table.
    CommitQueue& commit_queue() { return commit_queue_; }
    const CommitQueue& commit_queue() const { return commit_queue_; }

    std::size_t size() const { return jobs_.size(); }
    std::size_t batch_row_count() const { return batch_rows_; }
    std::size_t count_without_outcome() const { return size() - with_outcome_; }
    std::size_t count_unanswered() const { return size() - answered_; }
    std::size_t count_undelivered() const { return undelivered_.size(); }
    std::size_t count_waiting() const { return waiting_.size(); }

    /// The cells with an outcome to deliver and then those that wait, each by sheet, column and row and only once.
    std::vector<CellId> refresh_targets(std::size_t limit) const;
    /// The cells with an outcome to deliver to their own calls, by sheet, column and row and only once.
    std::vector<CellId> undelivered_cells(std::size_t limit) const;

private:
    /// What `erase` does to the counts and to the jobs' neighbours, with the job's uses of the closing workbook's
    /// objects passed over.
    void unlink(BridgeJob& job, WorkbookId closing);
    void index_delivery(const BridgeJob& job);
    void index_topic(BridgeJob& job);

    EngineObjects& engine_objects_;
    CommitQueue commit_queue_;
    Jobs jobs_;
    /// By workbook, how many of the jobs are cells'.
    std::map<WorkbookId, std::size_t> cell_jobs_;
    JobSet undelivered_;
    JobSet waiting_;
    Readers readers_;
    /// The jobs whose topic is not that of their place, as after Excel moved their cells.
    Strayed strayed_;
    std::uint64_t generation_ = 1;
    std::size_t batch_rows_ = 0;
    std::size_t with_outcome_ = 0;
    std::size_t answered_ = 0;
};

}  // namespace dravik::addin
