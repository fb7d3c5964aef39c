#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/engine/browser_records.hpp"
#include "addin/engine/engine_metrics.hpp"
#include "addin/engine/plans/plan_step.hpp"
#include "dravik/core/result.hpp"

// What passes between the main thread and a worker. All that they share of it is immutable, but for the flag.
namespace dravik::addin {

/// Set by the main thread only.
using CancelFlag = std::atomic<bool>;

struct EngineJob {
    /// Rises from one dispatch to the next.
    std::uint64_t dispatch;
    SharedRequest request;
    std::vector<SharedStep> prerequisites;
    bool priority;
    EngineClock::time_point enqueued_at;
    std::shared_ptr<const CancelFlag> cancel;
};

struct BuildCounts {
    std::uint64_t natives = 0;
    std::uint64_t contexts = 0;
    std::uint64_t curves = 0;
};

using NativeResult = Result<EngineValue, std::string>;

struct EngineResult {
    std::uint64_t dispatch = 0;
    /// None after a fault, when there may be no memory for a message.
    std::optional<NativeResult> outcome;
    /// Whether that fault was a failure to allocate, which is no fault of the add-in's.
    bool ran_out_of_memory = false;
    /// Of the object whose handle the outcome is.
    std::unique_ptr<BrowserObjectEntry> description;
    BuildCounts built;
    EngineClock::duration queue_wait{};
    EngineClock::duration run_time{};
};

}  // namespace dravik::addin
