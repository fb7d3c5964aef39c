#include "addin/engine/workers/worker.hpp"

#include <new>
#include <utility>

#include "addin/engine/workers/plan_run.hpp"
#include "addin/registry/object_handle.hpp"

namespace dravik::addin {

EngineResult Worker::run(const EngineJob& job) noexcept {
    const auto start = EngineClock::now();
    EngineResult result{.dispatch = job.dispatch, .queue_wait = start - job.enqueued_at};
    try {
        if (memo_.size() > most_objects) forget_everything();
        NativeResult outcome = run_plan(job, natives_, registries_, memo_, result.built);
        if (outcome) result.description = describe(*outcome, job.request->site.workbook);
        result.outcome = std::move(outcome);
    } catch (const std::bad_alloc&) {
        result.ran_out_of_memory = true;
        forget_everything();
    } catch (...) {
        // The fault may have left a call open or a cache half filled, and all of it can be built again.
        forget_everything();
    }
    result.run_time = EngineClock::now() - start;
    return result;
}

void Worker::release_workbook(WorkbookId workbook) noexcept {
    memo_.forget_workbook(workbook);
    registries_.release_workbook(workbook);
    // A worker has no pass to wait for, and no cell waits for it.
    registries_.leftovers().clear();
}

void Worker::forget_everything() noexcept {
    memo_ = {};
    registries_.reset();
}

std::unique_ptr<BrowserObjectEntry> Worker::describe(const EngineValue& value, WorkbookId workbook) {
    if (!value.text() || !value.text()->starts_with(object_handle_prefix)) return nullptr;
    const auto record = registries_.workbook(workbook).resolve(*value.text());
    if (!record) return nullptr;
    const StoredObject& object = (*record)->object;
    return std::make_unique<BrowserObjectEntry>(natives_.describe_object
                                                    ? natives_.describe_object(object)
                                                    : BrowserObjectEntry{.kind = std::string(object.kind_name())});
}

}  // namespace dravik::addin
