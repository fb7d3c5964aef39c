#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "addin/engine/engine_request.hpp"
#include "addin/engine/jobs/job_key.hpp"
#include "addin/engine/jobs/linked_list.hpp"

namespace dravik::addin {

/// What a job answers.
struct Outcome {
    EngineValue value;
    /// Empty unless it failed.
    std::string message;

    static Outcome failure(std::string message) { return {EngineValue::Error{xlerrValue}, std::move(message)}; }

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

/// A standing order for the answer to one request. The request never changes; whenever a definition may have, the job
/// is scheduled to be committed again, and its outcome counts only once that commit has confirmed or replaced it.
class BridgeJob : public ListLink {
public:
    BridgeJob(const JobKey& job_key, SharedRequest job_request, std::uint64_t job_serial);

    /// Of its cell's place, which the table changes as Excel moves the cell. The request keeps the site that it was
    /// made at, under which a worker keeps what it builds.
    const JobKey& key() const { return key_; }
    /// The one that its cell subscribed to at its last call. Excel moves a cell's subscription with it, so a cell
    /// moved since is refreshed by this one until it calls again.
    const CellTopic& topic() const { return topic_; }

    const SharedRequest request;
    const std::uint64_t serial;
    /// An argument is #N/A, as from a cell that is pending. It is never run: the cell will ask again.
    const bool is_waiting;

    /// An argument is an object that only its own cell produces.
    bool uses_own_definition = false;
    /// Of the commit that its outcome or its dispatch is for.
    std::optional<std::uint64_t> commit_hash;
    /// The dispatch that it waits for, while it has no outcome.
    std::optional<std::uint64_t> dispatch;
    /// Rises with every commit that leads to another outcome.
    std::uint64_t version = 0;
    /// The generation in which its cell was first refused its outcome for a change that no pulse had yet reviewed.
    std::optional<std::uint64_t> withheld_in;

    const std::optional<Outcome>& outcome() const { return outcome_; }

    /// The cell's last call was answered with its outcome.
    bool is_delivered() const { return is_delivered_; }

    bool awaits_delivery() const { return key_.has_cell() && outcome_ && !is_delivered_; }

private:
    // The table counts and indexes jobs by these.
    friend class JobTable;

    JobKey key_;
    CellTopic topic_;
    std::optional<Outcome> outcome_;
    bool is_delivered_;
    /// Marked while the table takes out the jobs of a workbook together.
    bool is_leaving_ = false;
    /// The generation of its last commit; 0 for none.
    std::uint64_t confirmed_in_ = 0;
    /// The cells that built the engine objects among its arguments.
    std::vector<CellId> source_cells_;
};

}  // namespace dravik::addin
