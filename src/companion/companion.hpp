#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "companion/exports.hpp"
#include "dravik/core/result.hpp"

namespace dravik::companion {

/// What the companion needs of Excel.
class Spreadsheet {
public:
    /// Calculates what is dirty. False when the time ran out first.
    virtual bool recalculate() = 0;

    /// These mark cells dirty. Rows and columns count from 0.
    virtual void refresh_cell(std::uint64_t sheet, std::int32_t row, std::int32_t column) = 0;

    /// Marks the cells that hold the topic dirty, and says whether there were any.
    virtual bool refresh_topic(const std::string& topic) = 0;

    /// The topics that have lost their last cell since the last call.
    virtual std::vector<std::string> take_abandoned_topics() = 0;

    virtual bool has_time_left() = 0;

    /// Excel waits for results with nothing to calculate, and so is idle: its timer has a pass.
    virtual void idle() {}

protected:
    ~Spreadsheet() = default;
};

/// Drives the add-in's engine and has its results recalculated into their cells. Attached while it lives.
///
/// It delivers in waves, each when the workers have finished all that they were given. The order of calls into the
/// add-in, and so every count and handle, is then the same on every run.
class Companion {
public:
    static constexpr const char* subscribe_function = "VJ._ENGINE.SUBSCRIBE";

    /// Null when the add-in has no engine of the version that this companion knows.
    static std::unique_ptr<Companion> attach(const Exports& exports, Spreadsheet& spreadsheet);

    Companion(const Companion&) = delete;
    Companion& operator=(const Companion&) = delete;
    ~Companion();

    /// What `subscribe_function` answers: how often the topic has been refreshed.
    double counter_of(const std::string& topic) const;

    /// One recalculation and one pulse, with no waiting and no delivery.
    Result<> start();

    /// Recalculates, pulses and delivers until nothing is left but cells that wait on a permanent #N/A. Fails when the
    /// time runs out, or when the engine can be seen to be stuck.
    Result<> come_to_rest();

private:
    struct Pulse {
        std::uint64_t pending;
        std::uint64_t pending_delivery;
        bool settled;
    };

    Companion(const Exports& exports, Spreadsheet& spreadsheet) : exports_(exports), spreadsheet_(spreadsheet) {}

    Result<> recalculate();
    Result<Pulse> pulse();
    Result<Pulse> pulse_until_workers_finish();
    bool workers_are_busy() const;
    void refresh_changed_topics();
    void refresh_targets();

    Exports exports_;
    Spreadsheet& spreadsheet_;
    std::unordered_map<std::string, std::uint64_t> counters_;
    /// From every pulse since the last delivery.
    std::set<std::string> changed_topics_;
};

}  // namespace dravik::companion
