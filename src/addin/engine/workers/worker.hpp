#pragma once

#include <cstddef>

#include "addin/engine/natives.hpp"
#include "addin/engine/workers/engine_job.hpp"
#include "addin/engine/workers/worker_memo.hpp"
#include "addin/registry/object_registry.hpp"

namespace dravik::addin {

/// The state of one of the engine's threads: a registry of its own, in which it rebuilds what its jobs need. What it
/// holds only saves work; no answer depends on the jobs that it has run before.
class Worker {
public:
    /// With more objects than this, the next job starts from none.
    static constexpr std::size_t most_objects = 131'072;

    /// The natives must outlive the worker.
    explicit Worker(const Natives& natives) : natives_(natives) {}

    /// Survives a fault. A job that is cancelled meanwhile stops before its next native.
    EngineResult run(const EngineJob& job) noexcept;

    void release_workbook(WorkbookId workbook) noexcept;

private:
    void forget_everything() noexcept;
    std::unique_ptr<BrowserObjectEntry> describe(const EngineValue& value, WorkbookId workbook);

    const Natives& natives_;
    RegistryObserver nobody_;
    ObjectRegistry registries_{nobody_};
    WorkerMemo memo_;
};

}  // namespace dravik::addin
