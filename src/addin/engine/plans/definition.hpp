#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "addin/engine/engine_request.hpp"
#include "addin/engine/plans/plan_step.hpp"
#include "dravik/core/result.hpp"

namespace dravik::addin {

/// Why no plan can be made.
struct PlanRefusal {
    enum class Cause : std::uint8_t { Gone, Blocked, Cyclic };

    Cause cause;
    std::string message;
};

/// How to build the object behind a handle.
struct Definition {
    std::string handle;
    SharedRequest request;
    std::uint64_t serial = 0;
    /// For an object of the main thread: the cells that have produced it, at least one.
    std::set<CellId> producers;
    /// For an object of the engine: the identity that its prerequisites had. It is good for no other.
    std::optional<std::uint64_t> built_on;

    /// The planner's, so that a context is walked once and not once for each of its jobs.
    struct {
        std::uint64_t planned_in = 0;
        Result<SharedStep, PlanRefusal> step;
        std::uint64_t entered_in_walk = 0;
    } note;
};

}  // namespace dravik::addin
