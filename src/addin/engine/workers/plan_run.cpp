/*
 * Runs a job's plan depth first from an agenda of its own instead of by recursion, so deep plans
 * do not use up the call stack. Each step is visited, built and, if it makes a context, prepared,
 * and each action puts what it depends on above its follow-up. The handles so gained replace the
 * main thread's in the arguments of later natives. What the memo already knows is not built again.
 */
#include "addin/engine/workers/plan_run.hpp"

#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace dravik::addin {
namespace {

using Progress = Result<void, std::string>;

class PlanRun {
public:
    PlanRun(const EngineJob& job, const Natives& natives, ObjectRegistry& registries, WorkerMemo& memo,
            BuildCounts& built)
        : job_(job), natives_(natives), registries_(registries), memo_(memo), built_(built) {}

    NativeResult run() {
        visit_next(job_.prerequisites);
        while (!agenda_.empty()) {
            // Copied before the pop, since the action may push to the agenda and move its storage.
            const auto [action, step] = agenda_.back();
            agenda_.pop_back();
            DRAVIK_CHECK((this->*action)(*step));
        }
        NativeResult answer = run_native(*job_.request, job_.dispatch);
        // A market that had 3 elements when it was watched and has 5 now adds 2. The maximum keeps
        // a count that has fallen from wrapping around below zero.
        for (const auto& [built_elements, before] : markets_)
            built_.curves += std::max(built_elements(), before) - before;
        return answer;
    }

private:
    using Action = Progress (PlanRun::*)(const PlanStep&);

    void visit_next(std::span<const SharedStep> steps) {
        // Pushed in reverse, so that the first step is the first to be taken from the back.
        for (auto step = steps.rbegin(); step != steps.rend(); ++step)
            agenda_.emplace_back(&PlanRun::visit, step->get());
    }

    Progress visit(const PlanStep& step) {
        // A step that several others need may stand on the agenda more than once; later visits
        // find its value and stop. No step may be among its own prerequisites, directly or through
        // others, or the agenda would never empty.
        if (own_values_.contains(step.handle)) return {};
        agenda_.emplace_back(&PlanRun::build, &step);
        visit_next(step.prerequisites);
        return {};
    }

    Progress build(const PlanStep& step) {
        const WorkerMemo::Entry* known = memo_.find(step.serial);
        // The value is stored before any input is visited, so prepare can count on finding the
        // context's handle.
        DRAVIK_TRY(own_values_[step.handle], known ? known->handle : run_native(*step.request, step.serial));
        if (!step.request->creates_context()) return {};
        // A context already prepared for this identity is used as it stands, and its inputs are
        // not even visited. Otherwise they are built first, as prepare lies beneath them on the
        // agenda.
        if (known && known->prepared_for == step.identity) {
            watch_market(known->built_elements);
        } else {
            agenda_.emplace_back(&PlanRun::prepare, &step);
            visit_next(step.inputs);
        }
        return {};
    }

    Progress prepare(const PlanStep& step) {
        if (!natives_.prepare_context) return {};
        DRAVIK_TRY(const std::string context, own_handle_of(step));
        std::vector<std::string> inputs;
        for (const SharedStep& input : step.inputs) {
            DRAVIK_TRY(inputs.emplace_back(), own_handle_of(*input));
        }
        WorkbookRegistry& registry = registry_of(*step.request);
        WorkerMemo::Entry* known = memo_.find(step.serial);
        // Cleared before the attempt, so that a context whose preparation fails is not taken for
        // ready by a later job with the earlier identity.
        if (known) known->prepared_for.reset();
        const auto prepared = natives_.prepare_context(registry, context, inputs);
        if (!prepared) return Failure<std::string>(prepared.error().reason());

        built_.contexts += prepared->assembled;
        watch_market(prepared->built_elements);
        if (known) {
            known->built_elements = prepared->built_elements;
            known->prepared_for = step.identity;
        }
        return {};
    }

    // The count at this moment is the base from which run reckons the curves. An empty function
    // means there is nothing to watch.
    void watch_market(const std::function<std::uint64_t()>& built_elements) {
        if (built_elements) markets_.emplace_back(built_elements, built_elements());
    }

    Result<std::string, std::string> own_handle_of(const PlanStep& step) const {
        // The lookup throws if the step was never built; the order of the agenda rules that out
        // for contexts and their inputs.
        if (const std::string* handle = own_values_.at(step.handle).text()) return *handle;
        return Failure<std::string>(formatted("missing materialized definition {}", step.handle));
    }

    NativeResult run_native(const EngineRequest& request, std::uint64_t serial) {
        // Looked at before each native, so cancelling stops a plan between two natives and not
        // within one.
        if (*job_.cancel) return Failure<std::string>("canceled");
        const auto function = std::ranges::find(natives_.functions, request.native, &WorksheetFunction::internal_name);
        if (function == natives_.functions.end()) return Failure<std::string>("unknown engine function");
        // The request is shared and immutable, so the handles are replaced in a copy.
        std::vector<EngineValue> arguments = request.arguments;
        if (!request.handles.empty())
            for (EngineValue& argument : arguments)
                argument = argument.substitute(own_values_);

        WorkbookRegistry& registry = registry_of(request);
        // What the engine builds is its cell's own, whatever its name; a definition's name is its cell's already.
        registry.begin_engine_call({request.site.cell, std::string(request.native), request.site.ordinal,
                                    (*function)->route == Route::Engine, request.occupant});
        NativeResult answer = (*function)->run_native(arguments, registry);
        // Closes the call on success and failure alike, before the answer is looked at. A native
        // that throws skips this and leaves the call open, so whoever catches must reset the
        // registries.
        registry.end_call(answer.has_value());
        if (!answer) return answer;
        ++built_.natives;
        // Only text is remembered, under the serial by which build looks for it; other answers are
        // computed anew.
        if (const std::string* handle = answer->text()) memo_.remember(serial, *handle, registry);
        return answer;
    }

    WorkbookRegistry& registry_of(const EngineRequest& request) { return registries_.workbook(request.site.workbook); }

    // Must outlive the run: the agenda points into its steps, and own_values_ is keyed by views of
    // their handles.
    const EngineJob& job_;
    const Natives& natives_;
    ObjectRegistry& registries_;
    WorkerMemo& memo_;
    BuildCounts& built_;

    /// Taken from the back.
    std::vector<std::pair<Action, const PlanStep*>> agenda_;
    /// What stands on this worker for each handle of the main thread.
    std::unordered_map<std::string_view, EngineValue> own_values_;
    /// Each market's count of elements, and what it was when the job came to it.
    std::vector<std::pair<std::function<std::uint64_t()>, std::uint64_t>> markets_;
};

}  // namespace

NativeResult run_plan(const EngineJob& job, const Natives& natives, ObjectRegistry& registries, WorkerMemo& memo,
                      BuildCounts& built) {
    return PlanRun(job, natives, registries, memo, built).run();
}

}  // namespace dravik::addin
