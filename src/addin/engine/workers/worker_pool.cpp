#include "addin/engine/workers/worker_pool.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "addin/engine/workers/worker.hpp"
#include "addin/platform/process.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

/// A thread that is ending just as the process does can take one of the runtime's locks with it, so those that can end
/// at once are waited for.
constexpr std::chrono::milliseconds time_to_end{100};

void worker_loop(WorkerQueue& queue, ResultChannel& results, const Natives& natives, EngineSignal& signal) {
    Worker worker(natives);
    while (const auto task = queue.take()) {
        if (const auto* release = std::get_if<WorkbookRelease>(&*task)) {
            worker.release_workbook(release->workbook);
            continue;
        }
        const auto& job = std::get<EngineJob>(*task);
        if (EngineResult result = worker.run(job); !*job.cancel) results.send(std::move(result));
        // Even without a result: the pulse may be waiting for room in the queue.
        signal.raise();
    }
}

}  // namespace

std::size_t worker_count(std::optional<std::string_view> setting, std::size_t processors) {
    if (setting && !setting->starts_with('-'))
        if (const auto count = parse_integer<std::uint64_t>(*setting)) return std::clamp<std::uint64_t>(*count, 1, 32);
    return std::clamp<std::size_t>(processors, 1, 8);
}

std::size_t configured_worker_count() {
    return worker_count(environment_variable("VJ_ENGINE_WORKERS"), std::thread::hardware_concurrency());
}

// It delegates, so that the destructor stops the threads that have started when a later one cannot.
EngineWorkerPool::EngineWorkerPool(std::size_t size, std::shared_ptr<const Natives> natives,
                                   std::shared_ptr<EngineSignal> signal)
    : EngineWorkerPool() {
    threads_.reserve(size);
    for (std::size_t index = 0; index < size; ++index) {
        const auto queue = std::make_shared<WorkerQueue>();
        std::packaged_task<void()> work([=, results = results_, name = formatted("vj-pricing-{}", index)] {
            name_this_thread(name.c_str());
            worker_loop(*queue, *results, *natives, *signal);
        });
        threads_.push_back({queue, work.get_future(), std::thread(std::move(work))});
    }
}

EngineWorkerPool::~EngineWorkerPool() {
    results_->close();
    for (const Thread& worker : threads_)
        worker.queue->close();
    const auto deadline = EngineClock::now() + time_to_end;
    for (Thread& worker : threads_)
        worker.ended.wait_until(deadline) == std::future_status::ready ? worker.thread.join() : worker.thread.detach();
}

}  // namespace dravik::addin
