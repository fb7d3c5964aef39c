/*
 * Holds the jobs in a map ordered by key, and keeps beside it the counts, indexes and commit queue
 * that must change with it. A job keeps its address for as long as it lives, so the indexes and
 * other holders use plain pointers to it. A new job is put in the commit queue; `set_outcome` and
 * `confirm` then settle it, until `schedule_all` raises the generation and makes the jobs due
 * again. Removal hands the nodes to the caller, in a `Released` or singly, instead of destroying
 * them.
 */
#include "addin/engine/jobs/job_table.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "dravik/core/containers.hpp"
#include "dravik/core/fault.hpp"

namespace dravik::addin {
namespace {

std::span<const std::string> text_of(const std::optional<Outcome>& outcome) {
    const std::string* text = outcome ? outcome->value.text() : nullptr;
    return {text, text ? 1U : 0U};
}

}  // namespace

BridgeJob* JobTable::find(const JobKey& key) {
    const auto found = jobs_.find(key);
    return found == jobs_.end() ? nullptr : &found->second;
}

std::vector<BridgeJob*> JobTable::of_cell(const CellId& cell) {
    std::vector<BridgeJob*> found;
    for (auto job = jobs_.lower_bound(JobKey::of_cell({.cell = cell}, ""));
         job != jobs_.end() && job->first.has_cell() && job->first.cell() == cell; ++job)
        found.push_back(&job->second);
    return found;
}

std::vector<BridgeJob*> JobTable::of_topic(const CellTopic& topic) {
    // Keys sort by sheet, column and row, so block 2 is the run of rows 128 to 191.
    const JobKey first{.sheet = topic.sheet, .column = topic.column, .row = topic.row_block * CellTopic::rows};
    std::vector<BridgeJob*> found;
    for (auto job = jobs_.lower_bound(first); job != jobs_.end() && job->first.has_cell(); ++job) {
        CellTopic own = CellTopic::of(job->first);
        // Keys sort by workbook only after the row, so another workbook's jobs may lie within the
        // run: they are passed over, and only a change of place ends the walk.
        const bool is_same_workbook = std::exchange(own.workbook, topic.workbook) == topic.workbook;
        if (own != topic) break;
        if (is_same_workbook && job->second.topic_ == topic) found.push_back(&job->second);
    }
    // Jobs whose cells have moved out of the block but still subscribe to it.
    for (auto job = strayed_.lower_bound({topic, 0}); job != strayed_.end() && job->first.first == topic; ++job)
        found.push_back(job->second);
    return found;
}

BridgeJob& JobTable::insert(const JobKey& key, SharedRequest request, std::uint64_t serial) {
    engine_objects_.retain(request->engine_objects);
    const auto [entry, is_new] = jobs_.try_emplace(key, key, std::move(request), serial);
    ensure(is_new, "a key has one job");
    BridgeJob& job = entry->second;
    commit_queue_.make_due(job);
    batch_rows_ += key.origin == JobKey::Origin::BatchRow;
    if (key.has_cell()) ++cell_jobs_[key.workbook];
    if (job.is_waiting) waiting_.insert(&job);
    if (!key.has_cell()) return job;
    for (const std::string& handle : job.request->handles)
        if (const EngineObject* object = engine_objects_.find(handle)) {
            job.source_cells_.push_back(object->definition.request->site.cell);
            readers_.emplace(std::pair(job.source_cells_.back(), serial), &job);
        }
    return job;
}

std::vector<BridgeJob*> JobTable::of_workbook(WorkbookId workbook) {
    std::vector<BridgeJob*> found;
    found.reserve(jobs_.size());
    // A cell's job carries its workbook in its key, which spares a look at each request.
    for (auto& [key, job] : jobs_)
        if ((key.has_cell() ? key.workbook : job.request->site.workbook) == workbook) found.push_back(&job);
    return found;
}

void JobTable::unlink(BridgeJob& job, WorkbookId closing) {
    // As `set_outcome` would, but the outcome goes with the job.
    with_outcome_ -= job.outcome_.has_value();
    answered_ -= is_answered(job);
    engine_objects_.release(text_of(job.outcome_), closing);
    engine_objects_.release(job.request->engine_objects, closing);
    batch_rows_ -= job.key().origin == JobKey::Origin::BatchRow;
    if (job.key().has_cell()) {
        const auto counted = cell_jobs_.find(job.key().workbook);
        // A count left at zero would equal the size of an empty table in `holds_only_cells_of`,
        // which would then answer true for a workbook without jobs.
        if (--counted->second == 0) cell_jobs_.erase(counted);
    }
    // Its neighbours in the commit queue may be gone by the time that it is destroyed.
    job.leave();
}

bool JobTable::holds_only_cells_of(WorkbookId workbook) const {
    const auto counted = cell_jobs_.find(workbook);
    return counted != cell_jobs_.end() && counted->second == jobs_.size();
}

// Whole containers change hands, without a visit to each job. `released` must come empty, since a
// swap would bring its old entries into the table. The links go along, as each job stays linked
// into a list until it is destroyed.
void JobTable::erase_every(Released& released) {
    released.links = std::make_unique<LinkedList<BridgeJob>>();
    commit_queue_.take_all(*released.links);
    released.jobs = std::exchange(jobs_, {});
    std::swap(released.undelivered, undelivered_);
    std::swap(released.waiting, waiting_);
    std::swap(released.readers, readers_);
    std::swap(released.strayed, strayed_);
    with_outcome_ = 0;
    answered_ = 0;
    batch_rows_ = 0;
    cell_jobs_.clear();
}

JobTable::Erased JobTable::erase(BridgeJob& job) {
    unlink(job, 0);
    undelivered_.erase(&job);
    strayed_.erase({job.topic_, job.serial});
    for (const CellId& source : job.source_cells_)
        readers_.erase({source, job.serial});
    if (job.is_waiting) waiting_.erase(&job);
    return jobs_.extract(job.key());
}

void JobTable::erase_all(std::span<BridgeJob* const> jobs, WorkbookId closing, Released& released) {
    // Below a quarter, jobs are taken out one by one: 24 of 100 go singly, since 96 < 100, while
    // 25 lead to the rebuild below.
    if (jobs.size() * 4 < jobs_.size()) {
        released.erased.reserve(released.erased.size() + jobs.size());
        for (BridgeJob* job : jobs)
            released.erased.push_back(erase(*job));
        return;
    }
    std::size_t leaving = 0;
    for (BridgeJob* job : jobs) {
        if (job->is_leaving_) continue;
        unlink(*job, closing);
        job->is_leaving_ = true;
        ++leaving;
    }
    // Where every job leaves, as the only workbook with jobs closes, the table goes whole.
    released.jobs = leaving == jobs_.size()
                        ? std::exchange(jobs_, {})
                        : split_off_if(jobs_, [&](const auto& entry) { return entry.second.is_leaving_; });
    // The indexes are made again from the few jobs that stay.
    std::swap(released.undelivered, undelivered_);
    std::swap(released.waiting, waiting_);
    std::swap(released.readers, readers_);
    std::swap(released.strayed, strayed_);
    for (auto& [key, job] : jobs_) {
        index_delivery(job);
        if (job.is_waiting) waiting_.insert(&job);
        for (const CellId& source : job.source_cells_)
            readers_.emplace(std::pair(source, job.serial), &job);
        index_topic(job);
    }
}

// Destroys at most `most` elements in a call, so that a large release can be spread over many.
// Each step gets what is left: of 100, 30 from `undelivered` leave 70 for the rest.
std::size_t JobTable::Released::shed(std::size_t most) {
    // The indexes first, which point at the jobs.
    std::size_t count = shed_elements(undelivered, most);
    count += shed_elements(waiting, most - count);
    count += shed_elements(readers, most - count);
    count += shed_elements(strayed, most - count);
    count += shed_last(erased, most - count);
    return count + shed_elements(jobs, most - count);
}

void JobTable::move_cells(std::span<const CellMove> moves) {
    // All are taken out before any is put back, since one may move to where another was. Each keeps its node, and so
    // its address, which dispatches, batches and the commit queue hold.
    std::set<CellId> left;
    for (const CellMove& move : moves)
        left.insert(move.from);
    // Checked before any is taken out: one taken out and not put back would be destroyed while they still hold it.
    std::set<CellId> arriving;
    for (const CellMove& move : moves) {
        ensure(arriving.insert(move.to).second, "no two cells move to one place");
        ensure(left.contains(move.to) || of_cell(move.to).empty(), "no job stands where a cell moves to");
    }
    std::vector<decltype(jobs_)::node_type> moving;
    for (const CellMove& move : moves) {
        for (BridgeJob* job : of_cell(move.from)) {
            // Both sets are ordered by the job's key, so the job must leave them before the key
            // changes. Entries in `readers_` and `strayed_` go by serial, not by the job's place,
            // and still hold during the move.
            undelivered_.erase(job);
            waiting_.erase(job);
            auto node = jobs_.extract(job->key_);
            JobKey& key = node.mapped().key_;
            key.sheet = move.to.sheet;
            key.row = move.to.row;
            key.column = move.to.column;
            // The map's key and the job's own must stay equal, since `erase` finds the node by
            // `job.key()`.
            node.key() = key;
            moving.push_back(std::move(node));
        }
    }
    for (auto& node : moving) {
        const auto inserted = jobs_.insert(std::move(node));
        ensure(inserted.inserted, "a key has one job");
        BridgeJob& job = inserted.position->second;
        index_delivery(job);
        if (job.is_waiting) waiting_.insert(&job);
        // Moved from row 10 to row 70, a cell passes from block 0 to block 1 but keeps its topic,
        // so its job becomes a stray.
        index_topic(job);
    }
}

void JobTable::set_topic(BridgeJob& job, const CellTopic& topic) {
    if (job.topic_ == topic) return;
    // Removed under the old topic, which is part of the entry's key, before the topic changes.
    strayed_.erase({job.topic_, job.serial});
    job.topic_ = topic;
    index_topic(job);
}

// `strayed_` holds just the jobs whose topic is not the one of their place.
void JobTable::index_topic(BridgeJob& job) {
    if (job.topic_ == CellTopic::of(job.key_))
        strayed_.erase({job.topic_, job.serial});
    else
        strayed_.insert_or_assign({job.topic_, job.serial}, &job);
}

void JobTable::set_outcome(BridgeJob& job, std::optional<Outcome> outcome) {
    // The new handle is retained before the old is released, so an object named by both is not let
    // go in between.
    engine_objects_.retain(text_of(outcome));
    with_outcome_ -= job.outcome_.has_value();
    answered_ -= is_answered(job);
    job.outcome_.swap(outcome);
    with_outcome_ += job.outcome_.has_value();
    answered_ += is_answered(job);
    index_delivery(job);
    engine_objects_.release(text_of(outcome));
}

void JobTable::set_delivered(BridgeJob& job, bool delivered) {
    // Without an outcome the job does not await delivery either way, so the index needs no change.
    if (std::exchange(job.is_delivered_, delivered) != delivered && job.outcome_) index_delivery(job);
}

void JobTable::index_delivery(const BridgeJob& job) {
    if (job.awaits_delivery())
        undelivered_.insert(&job);
    else
        undelivered_.erase(&job);
}

// Entries sort by cell and then serial, so the readers of one cell form a run from serial 0.
// `set_delivered` does not touch `readers_`, which keeps the iterator valid.
void JobTable::mark_readers_undelivered(const CellId& source) {
    for (auto reader = readers_.lower_bound({source, 0}); reader != readers_.end() && reader->first.first == source;
         ++reader)
        set_delivered(*reader->second, false);
}

void JobTable::confirm(BridgeJob& job) {
    ensure(!is_confirmed(job), "a job is confirmed once in a generation");
    commit_queue_.finish(job);
    job.confirmed_in_ = generation_;
    // Nothing is subtracted first: an unconfirmed job is not counted as answered.
    answered_ += is_answered(job);
}

void JobTable::schedule_all() {
    commit_queue_.make_all_due();
    // Raising the generation puts the earlier confirmations out of date at once, so no job need be
    // visited.
    ++generation_;
    answered_ = 0;
}

std::vector<CellId> JobTable::refresh_targets(std::size_t limit) const {
    std::vector<CellId> cells;
    // A cell may have jobs in both sets, so each is sought among all those found; undelivered ones
    // come first.
    for (const auto* jobs : {&undelivered_, &waiting_})
        for (auto job = jobs->begin(); job != jobs->end() && cells.size() < limit; ++job)
            if (const CellId cell = (*job)->key().cell(); std::ranges::find(cells, cell) == cells.end())
                cells.push_back(cell);
    return cells;
}

std::vector<CellId> JobTable::undelivered_cells(std::size_t limit) const {
    // A cell's jobs lie together, and before those of the companion and of batch rows.
    std::vector<CellId> cells;
    for (auto job = undelivered_.begin(); job != undelivered_.end() && (*job)->key().has_cell() && cells.size() < limit;
         ++job)
        if (const CellId cell = (*job)->key().cell(); cells.empty() || cells.back() != cell) cells.push_back(cell);
    return cells;
}

}  // namespace dravik::addin
