#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addin/engine/jobs/job_table.hpp"
#include "addin/engine/natives.hpp"

namespace dravik::addin {

/// A VJ.EVALUATE.RANGE with a context for each instrument. It is not dispatched itself: each pair is a job of its own,
/// so that the rows spread over the workers.
class Batch {
public:
    static bool is_asked_by(const EngineRequest& request);

    /// Checks the parent's arguments, and has no rows yet.
    static Result<Batch, std::string> of(BridgeJob& parent, const Natives& natives);

    BridgeJob& parent() const { return *parent_; }
    const std::vector<BridgeJob*>& rows() const { return rows_; }
    bool has_all_rows() const;

    void add_row(JobTable& jobs, std::uint64_t serial);

    /// The parent's, once every row is answered: their numbers, or the first failure among them. Within a generation
    /// it never looks at a row again that it has found answered.
    std::optional<Outcome> outcome(const JobTable& jobs);

    /// The outcome that the parent had before its rows were last scheduled.
    std::optional<Outcome> previous_outcome;

private:
    Batch(BridgeJob& parent, bool transpose) : parent_(&parent), transpose_(transpose) {}

    BridgeJob* parent_;
    bool transpose_;
    std::vector<BridgeJob*> rows_;
    std::uint64_t generation_ = 0;
    std::size_t answered_rows_ = 0;
};

}  // namespace dravik::addin
