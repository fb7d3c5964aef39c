#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/engine/engine_request.hpp"

namespace dravik::addin {

struct PlanStep;
using SharedStep = std::shared_ptr<const PlanStep>;

/// How a worker comes by one object, with all that must come first. Steps are immutable and form a graph without
/// cycles, which every job on the same objects shares.
struct PlanStep {
    /// The handle that arguments know the object by.
    std::string handle;
    SharedRequest request;
    /// Of the definition: the same serial always builds the same object.
    std::uint64_t serial = 0;
    /// The objects among its arguments.
    std::vector<SharedStep> prerequisites;
    /// Of a context, by handle. They are built after it and do not list it among their prerequisites.
    std::vector<SharedStep> inputs;

    /// A hash of its serial and of every serial below it.
    std::uint64_t identity = 0;
    // The first of each, among this step and those below it.
    std::uint64_t first_serial = 0;
    std::optional<std::uint64_t> first_context_hash;
    std::optional<CellId> first_failed_cell;
};

/// Letting go of the answer does not recurse, however long a chain of steps goes with it.
SharedStep share(PlanStep step);

}  // namespace dravik::addin
