#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addin/engine/plans/cell_failures.hpp"
#include "addin/engine/plans/circular_inputs.hpp"
#include "addin/engine/plans/definition_table.hpp"
#include "addin/engine/plans/engine_objects.hpp"

namespace dravik::addin {

/// A request tied to the definitions of the moment.
struct Commit {
    /// One for each handle among its arguments.
    std::vector<SharedStep> prerequisites;
    /// The identity of those together.
    std::uint64_t built_on;
    /// Equal for commits that have the same answer.
    std::uint64_t hash;
    /// Equal for commits on the same context, which one worker then builds once.
    std::uint64_t routing_key;
};

/// Finds what a worker must build before it can run a request. It remembers what it has found, so that a commit costs
/// no more than the handles in its own arguments.
class Planner {
public:
    /// All must outlive the planner.
    Planner(DefinitionTable& definitions, EngineObjects& engine_objects, const CellFailures& failures,
            const CircularInputGuard& circular_inputs)
        : definitions_(definitions),
          engine_objects_(engine_objects),
          failures_(failures),
          circular_inputs_(circular_inputs) {}

    /// A failure is the message for the request's job.
    Result<Commit, std::string> commit(const EngineRequest& request);

    /// Why the context's inputs cannot be used at present.
    std::optional<BlockedInput> blocking(std::string_view context) const;

    /// To be called when a definition of the main thread, a failure or a held-back context has changed.
    void forget_plans() { ++edition_; }

private:
    struct Frame;
    using Path = std::vector<Frame>;

    Result<std::vector<SharedStep>, PlanRefusal> walk(const EngineRequest& request);
    Result<void, PlanRefusal> descend(Path& path);
    Result<void, PlanRefusal> ascend(Path& path);
    PlanRefusal unwind(const Path& path, PlanRefusal refusal) const;
    PlanStep step_of(Frame& frame) const;
    Definition* find(std::string_view handle) const;

    DefinitionTable& definitions_;
    EngineObjects& engine_objects_;
    const CellFailures& failures_;
    const CircularInputGuard& circular_inputs_;
    std::uint64_t edition_ = 1;
    std::uint64_t walks_ = 0;
};

}  // namespace dravik::addin
