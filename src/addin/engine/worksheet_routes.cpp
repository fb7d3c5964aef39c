#include "addin/engine/worksheet_routes.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "addin/engine/bridge.hpp"
#include "addin/registry/engine_handle.hpp"
#include "addin/registry/handle_owner.hpp"
#include "addin/registry/object_handle.hpp"
#include "addin/xl/callback.hpp"

namespace dravik::addin {
namespace {

constexpr std::string_view calculating = "Calculating…";

Failure<WorksheetError> companion_missing() {
    return refuse("Load the matching Dravik.Ribbon64.xll companion for background pricing (RTD bridge unavailable).");
}

std::optional<CallSite> site_of_call(const WorkbookRegistry& registry) {
    const CallInProgress* call = registry.current_call();
    if (!call) return std::nullopt;
    return CallSite{registry.workbook_id(), call->cell, call->ordinal};
}

std::optional<std::int32_t> first_error(std::span<const EngineValue> arguments) {
    for (const EngineValue& argument : arguments)
        if (const auto code = argument.first_error()) return code;
    return std::nullopt;
}

/// A digest of what the cell shows of an answer, its diagnostic included.
std::size_t digest_of(const Answer& answer) {
    if (answer) return digest_of(*answer);
    const WorksheetError& error = answer.error();
    return digest_of(EngineValue(EngineValue::Error{error.code})) ^ (std::hash<std::string>()(error.diagnostic()) << 1);
}

/// The cell's job, which is a new one unless its arguments are as they were.
BridgeJob& record_job(Bridge& bridge, const JobKey& key, SharedRequest request) {
    BridgeJob* job = bridge.jobs.find(key);
    if (job && job->request->digest != request->digest) bridge.remove_job(*std::exchange(job, nullptr));
    if (!job) job = &bridge.jobs.insert(key, std::move(request), ++bridge.serial);
    bridge.unclaimed.erase(key);
    job->uses_own_definition = std::ranges::any_of(job->request->handles, [&](const std::string& handle) {
        const Definition* definition = bridge.definitions.find(handle);
        return definition && definition->producers.size() == 1 && definition->producers.contains(key.cell());
    });
    return *job;
}

/// After a change, an outcome waits for the pulse to confirm it. But delivering may itself change a definition, every
/// time, and so keep the cells calculated after it from ever being served: an outcome that has waited once in vain
/// waits again only for a change that reaches it.
bool is_deliverable(Bridge& bridge, BridgeJob& job) {
    if (!bridge.jobs.is_answered(job)) return false;
    if (bridge.is_current(job)) return true;
    if (!job.withheld_in) job.withheld_in = bridge.jobs.generation();
    if (job.withheld_in == bridge.jobs.generation()) return false;
    if (!job.commit_hash) return true;
    const auto commit = bridge.planner.commit(*job.request);
    return commit && commit->hash == job.commit_hash;
}

EngineValue deliver(Bridge& bridge, BridgeJob& job, bool is_subscribed, WorkbookRegistry& registry) {
    const bool delivers = is_subscribed && is_deliverable(bridge, job);
    EngineValue value = delivers ? job.outcome()->value : EngineValue::Error{xlerrNA};
    if (!value.error())
        registry.set_cell_message(std::nullopt);
    else if (job.outcome() && !job.outcome()->message.empty())
        registry.set_cell_message(job.outcome()->message);
    else
        registry.set_cell_message(std::string(calculating));
    bridge.jobs.set_delivered(job, delivers);
    return value;
}

void register_definition(Bridge& bridge, const std::vector<std::string>& handles, const SharedRequest& request) {
    const auto is_known = [&](const std::string& handle) {
        const Definition* known = bridge.definitions.find(handle);
        return known && known->request->digest == request->digest;
    };
    if (std::ranges::all_of(handles, is_known)) {
        for (const std::string& handle : handles)
            bridge.definitions.add_producer(*bridge.definitions.find(handle), request->site.cell);
        return;
    }
    // A call that defines anew what it defined before, as an input named after the place where Excel moved its cell,
    // changes no outcome. The definition keeps its serial, so that nothing built on it is built again; the next pulse
    // commits the jobs again, by when the handle that it had is gone.
    const Definition* earlier = bridge.definitions.earlier_alike(*request);
    bridge.note(earlier ? Change::Reschedules : Change::Outdates);
    const std::uint64_t serial = earlier ? earlier->serial : ++bridge.serial;
    for (const std::string& handle : handles)
        bridge.definitions.define(handle, request, serial);
}

}  // namespace

Subscription subscribe_through_excel(const std::string& topic) {
    const ExcelCall call(xlUDF, {XlValue("VJ._ENGINE.SUBSCRIBE").get(), XlValue(topic).get()});
    if (!call.succeeded()) return Subscription::Unavailable;
    const XLOPER12& answer = call.answer();
    switch (base_type(answer)) {
        case xltypeErr: return answer.val.err == xlerrNA ? Subscription::Pending : Subscription::Unavailable;
        case xltypeNum: return answer.val.num >= 0 ? Subscription::Standing : Subscription::Pending;
        case xltypeInt: return answer.val.w >= 0 ? Subscription::Standing : Subscription::Pending;
        default: return Subscription::Pending;
    }
}

Answer evaluate_via_engine(Engine& engine, const WorksheetFunction& function, ExcelArguments arguments,
                           WorkbookRegistry& registry, const Subscribe& subscribe) {
    if (!engine.is_attached()) return companion_missing();
    DRAVIK_TRY(auto values, convert_worksheet_arguments(arguments));
    const auto site = site_of_call(registry);
    if (!site) return refuse("asynchronous pricing requires a worksheet caller");
    const JobKey key = JobKey::of_cell(*site, function.internal_name);

    const auto remove_earlier_job = [&] {
        if (BridgeJob* earlier = engine.bridge().jobs.find(key)) {
            engine.bridge().remove_job(*earlier);
            registry.note_job_changed();
        }
    };
    if (const auto error = first_error(values); error && error != xlerrNA) {
        remove_earlier_job();
        registry.set_cell_message("A formula input contains an Excel error.");
        return EngineValue::Error{*error};
    }
    if (auto own = refuse_other_workbooks_handles(values, site->workbook); !own) {
        remove_earlier_job();
        return Failure<WorksheetError>(std::move(own).error());
    }

    const auto start = EngineClock::now();
    const CellTopic topic = CellTopic::of(key);
    const Subscription subscription = subscribe(to_string(topic));
    Bridge& bridge = engine.bridge();
    bridge.metrics.subscription_ms += milliseconds(EngineClock::now() - start);
    if (subscription == Subscription::Unavailable) return companion_missing();

    // A delivery repeats the call, and a long range is worth not hashing twice.
    const BridgeJob* known = bridge.jobs.find(key);
    SharedRequest request = known && known->request->arguments == values
                                ? known->request
                                : bridge.occupancy.make(function.internal_name, std::move(values), *site,
                                                        known ? known->request.get() : nullptr);
    if (known && request->digest != known->request->digest) registry.note_job_changed();
    BridgeJob& job = record_job(bridge, key, std::move(request));
    bridge.jobs.set_topic(job, topic);
    return deliver(bridge, job, subscription == Subscription::Standing, registry);
}

Answer run_definition_call(Engine& engine, const WorksheetFunction& function, ExcelArguments arguments,
                           WorkbookRegistry& registry) {
    const CallSite site = site_of_call(registry).value();
    // Before anything can fail: a context must not go on without an input that was meant for it. Another workbook's
    // context is not this cell's to stop.
    if (function.internal_name.starts_with(native::context_input_prefix) && !arguments.empty())
        if (const auto context = EngineValue::from_worksheet(arguments.front()); context && context->text()) {
            DRAVIK_CHECK(refuse_other_workbooks_handles(std::span(&*context, 1), site.workbook));
            engine.bridge().failures.note_input(site.cell, *context->text());
        }

    DRAVIK_TRY(auto values, convert_worksheet_arguments(arguments));
    DRAVIK_CHECK(refuse_other_workbooks_handles(values, site.workbook));
    DRAVIK_TRY(EngineValue answer, function.run(values, &registry));
    if (const auto handles = registry.produced_handles(); !handles.empty())
        register_definition(engine.bridge(), handles,
                            EngineRequest::make(function.internal_name, std::move(values), site));
    return answer;
}

void record_call_outcome(Engine& engine, const WorksheetFunction& function, const Answer& answer,
                         WorkbookRegistry& registry) {
    const CallSite site = site_of_call(registry).value();
    CellFailures& failures = engine.bridge().failures;
    if (!answer) {
        failures.record(site.workbook, site.cell, answer.error().reason());
        registry.set_cell_message(answer.error().diagnostic());
    } else if (function.route == Route::Definition) {
        const std::string* earlier_failure = failures.message_of(site.cell);
        registry.set_cell_message(earlier_failure ? std::optional(*earlier_failure) : std::nullopt);
    }
    // A worker's object shows a handle of the engine's, which tells its cell from any other as one of the registry's
    // does.
    const std::string* text = answer ? answer->text() : nullptr;
    const bool is_handle = text && (ObjectHandle::parse(*text) || EngineHandle::parse(*text));
    // An engine's call answers its failure as an error value, as it does an input's error; #N/A is a job in flight.
    const EngineValue::Error* error = answer ? answer->error() : nullptr;
    const bool failed = !answer || (error && error->code != xlerrNA);
    registry.note_answer(is_handle ? std::optional<std::string_view>(*text) : std::nullopt, failed, digest_of(answer));
}

}  // namespace dravik::addin
