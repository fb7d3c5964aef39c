#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "addin/engine/workers/engine_job.hpp"

namespace dravik::addin {

/// Tells a worker to drop what it holds for a workbook that has closed.
struct WorkbookRelease {
    WorkbookId workbook;
};

/// What waits for one worker, filled by the main thread. Releases come first. Jobs come in the order of their
/// dispatches, and those with priority before the rest, but no more than seven of them in a row.
class WorkerQueue {
public:
    using Task = std::variant<WorkbookRelease, EngineJob>;

    static constexpr std::size_t capacity = 4096;

    /// For jobs. Only `push` makes it less.
    std::size_t room() const;

    // The worker may not notice either of these before `wake`.
    void push(EngineJob job);
    void push(WorkbookRelease release);

    void wake() { has_news_.notify_one(); }

    /// Does nothing once the worker has taken the job.
    void withdraw(std::uint64_t dispatch);

    /// What is still queued is never taken.
    void close();

    /// Waits for a task. None once the queue is closed.
    std::optional<Task> take();

private:
    using Jobs = std::map<std::uint64_t, EngineJob>;

    Jobs& next_in_turn();

    mutable std::mutex mutex_;
    std::condition_variable has_news_;
    std::vector<WorkbookRelease> releases_;
    Jobs priority_;
    Jobs ordinary_;
    int priority_streak_ = 0;
    bool closed_ = false;
};

}  // namespace dravik::addin
