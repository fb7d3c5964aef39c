/*
 * A request is planned by a depth-first walk over its handles, with a vector of frames in place of
 * recursion, so long chains do not deepen the call stack. `descend` either takes a remembered step
 * or pushes a frame, `ascend` turns a complete frame into a shared step for the frame beneath it,
 * and `unwind` spreads a refusal over the path. What is found is kept in each definition's note
 * and holds only while `edition_` is unchanged, which is why `forget_plans` must follow a change.
 * `commit` derives its hashes and routing key from the finished steps.
 */
#include "addin/engine/plans/planner.hpp"

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>

#include "addin/engine/sip_hash.hpp"
#include "dravik/core/diagnostic_text.hpp"

namespace dravik::addin {
namespace {

using Cause = PlanRefusal::Cause;

constexpr std::string_view inputs_changed =
    "Stored result inputs changed; await its current evaluation before reading the result.";

Failure<PlanRefusal> refusal(Cause cause, std::string message) {
    return Failure<PlanRefusal>({cause, std::move(message)});
}

std::uint64_t identity_of(std::span<const SharedStep> steps) {
    SipHash hash;
    for (const SharedStep& step : steps)
        hash.add(step->identity);
    return hash.value();
}

// Takes the earliest step that has a value, not the first step: of steps holding nothing, 7 and 9
// it answers 7.
template <class T>
std::optional<T> first_of(std::span<const SharedStep> steps, std::optional<T> PlanStep::*member) {
    for (const SharedStep& step : steps)
        if ((*step).*member) return (*step).*member;
    return std::nullopt;
}

}  // namespace

/// A definition whose step waits for those below it: first its prerequisites, then its inputs.
struct Planner::Frame {
    /// Null for the request that the walk starts from.
    Definition* definition;
    /// It is walked for its context, and so does not lead back to it. Reached in any other way, it does.
    bool as_input;
    // A view into the request's handles, so the request must stay alive for as long as the frame
    // does.
    std::span<const std::string> prerequisites;
    std::vector<const Definition*> inputs;
    // Its size is also the position in the walk. With two prerequisites and one input, sizes 0 and
    // 1 select the prerequisites, 2 selects `inputs[0]`, and 3 means complete.
    std::vector<SharedStep> steps;

    bool is_at_inputs() const { return steps.size() >= prerequisites.size(); }
    bool is_complete() const { return steps.size() == prerequisites.size() + inputs.size(); }

    const std::string& next_handle() const {
        return is_at_inputs() ? inputs[steps.size() - prerequisites.size()]->handle : prerequisites[steps.size()];
    }
};

Result<Commit, std::string> Planner::commit(const EngineRequest& request) {
    DRAVIK_TRY(auto steps, walk(request).map_error([](PlanRefusal refusal) { return std::move(refusal.message); }));
    if (const auto cell = first_of(steps, &PlanStep::first_failed_cell))
        if (const std::string* message = failures_.message_of(*cell))
            return Failure<std::string>(formatted("{}: {}", diagnostic_text(*cell), *message));

    const std::uint64_t built_on = identity_of(steps);
    const std::uint64_t hash = SipHash().add(request.digest).add(built_on).value();
    // A context anywhere below decides the route, then the first serial of the first step. A
    // request without handles has neither and is routed by its own hash.
    const std::uint64_t routing_key =
        first_of(steps, &PlanStep::first_context_hash).value_or(steps.empty() ? hash : steps.front()->first_serial);
    return Commit{std::move(steps), built_on, hash, routing_key};
}

std::optional<BlockedInput> Planner::blocking(std::string_view context) const {
    const auto failed = failures_.blocking(context);
    return failed ? failed : circular_inputs_.blocking(context);
}

// The new walk number makes the `entered_in_walk` marks of earlier walks, including failed ones,
// count for nothing. The bottom frame stands for the request itself and has no definition, so the
// loop ends before it would be passed to `ascend`.
Result<std::vector<SharedStep>, PlanRefusal> Planner::walk(const EngineRequest& request) {
    ++walks_;
    Path path{{.prerequisites = request.handles}};
    while (path.size() > 1 || !path.back().is_complete())
        if (auto moved = path.back().is_complete() ? ascend(path) : descend(path); !moved)
            return Failure<PlanRefusal>(unwind(path, std::move(moved.error())));
    return std::move(path.back().steps);
}

Result<void, PlanRefusal> Planner::descend(Path& path) {
    const std::string& handle = path.back().next_handle();
    Definition* definition = find(handle);
    if (!definition)
        return refusal(Cause::Gone, formatted("definition is unavailable or its source cell failed: {}", handle));
    const EngineRequest& request = *definition->request;
    Frame frame{.definition = definition, .as_input = path.back().is_at_inputs(), .prerequisites = request.handles};

    // The first handle of an input is the context it was reached from, and following it would lead
    // straight back. As this step leaves that prerequisite out, it is neither taken from the
    // definition's note nor stored there.
    if (frame.as_input) {
        frame.prerequisites = frame.prerequisites.subspan(1);
    } else if (definition->note.planned_in == edition_) {
        // The note may hold a refusal instead of a step, which is then returned again without
        // another walk.
        DRAVIK_TRY(const SharedStep& step, definition->note.step);
        path.back().steps.push_back(step);
        return {};
    } else if (std::exchange(definition->note.entered_in_walk, walks_) == walks_) {
        // A definition completed earlier would have been caught by the note above, so one already
        // entered in this walk is still on the path. When A needs B and B needs A, the second
        // arrival at A ends here.
        return refusal(Cause::Cyclic, formatted("cyclic market dependency at {}", diagnostic_text(request.site.cell)));
    } else if (request.creates_context()) {
        if (const auto blocked = blocking(handle))
            return refusal(Cause::Blocked,
                           formatted("context input at {}: {}", diagnostic_text(blocked->cell), blocked->message));
        frame.inputs = definitions_.inputs_of(handle);
    }
    path.push_back(std::move(frame));
    return {};
}

Result<void, PlanRefusal> Planner::ascend(Path& path) {
    Frame& frame = path.back();
    Definition& definition = *frame.definition;
    // A definition that records what it was built on is usable only while the steps below it still
    // have that same identity.
    if (definition.built_on && definition.built_on != identity_of(frame.steps))
        return refusal(Cause::Gone, std::string(inputs_changed));
    SharedStep step = share(step_of(frame));
    // The note takes its copy before the step is moved on. `frame` refers into the path, so it
    // must not be touched once the path is popped.
    if (!frame.as_input) definition.note = {.planned_in = edition_, .step = step};
    path.pop_back();
    path.back().steps.push_back(std::move(step));
    return {};
}

PlanRefusal Planner::unwind(const Path& path, PlanRefusal refusal) const {
    // Where a cycle is met depends on where the walk began, so that is not remembered.
    if (refusal.cause == Cause::Cyclic) return refusal;
    // Goes from the innermost frame outwards and stops at the one without a definition. When
    // something is gone, the first definition with a `built_on` changes the message for itself and
    // for those further out, while frames nearer the cause keep the original text.
    for (auto frame = path.rbegin(); frame->definition; ++frame) {
        if (frame->definition->built_on && refusal.cause == Cause::Gone) refusal.message = inputs_changed;
        if (!frame->as_input) frame->definition->note = {.planned_in = edition_, .step = Failure<PlanRefusal>(refusal)};
    }
    return refusal;
}

PlanStep Planner::step_of(Frame& frame) const {
    const Definition& definition = *frame.definition;
    const auto first_input = frame.steps.begin() + static_cast<std::ptrdiff_t>(frame.prerequisites.size());
    PlanStep step{.handle = definition.handle,
                  .request = definition.request,
                  .serial = definition.serial,
                  .prerequisites = {frame.steps.begin(), first_input},
                  .inputs = {first_input, frame.steps.end()},
                  .identity = SipHash().add(definition.serial).add(identity_of(frame.steps)).value(),
                  .first_context_hash = first_of(frame.steps, &PlanStep::first_context_hash),
                  .first_failed_cell = first_of(frame.steps, &PlanStep::first_failed_cell)};
    // This follows the first prerequisite all the way down: if 9 stands on 4 and 4 on 2, all three
    // have 2, so commits that share that first chain get the same value.
    step.first_serial = step.prerequisites.empty() ? step.serial : step.prerequisites.front()->first_serial;
    if (!step.first_context_hash && step.request->creates_context())
        step.first_context_hash = SipHash().add(step.handle).value();

    const auto has_failed = [&](const CellId& cell) { return failures_.message_of(cell) != nullptr; };
    // One producer that has not failed is enough to keep the definition usable. The check for
    // emptiness is needed because `all_of` is true of an empty set. The blame goes to a failed
    // cell among the prerequisites if there is one, and otherwise to the first producer.
    if (!definition.producers.empty() && std::ranges::all_of(definition.producers, has_failed))
        step.first_failed_cell =
            first_of(step.prerequisites, &PlanStep::first_failed_cell).value_or(*definition.producers.begin());
    return step;
}

Definition* Planner::find(std::string_view handle) const {
    // An engine object takes precedence over a table definition of the same handle.
    EngineObject* object = engine_objects_.find(handle);
    return object ? &object->definition : definitions_.find(handle);
}

}  // namespace dravik::addin
