#pragma once

#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "addin/engine/engine_signal.hpp"
#include "addin/engine/natives.hpp"
#include "addin/engine/workers/result_channel.hpp"
#include "addin/engine/workers/worker_queue.hpp"

namespace dravik::addin {

/// The number that the setting gives, kept within 1 to 32; without one, the processors up to 8.
std::size_t worker_count(std::optional<std::string_view> setting, std::size_t processors);

/// By VJ_ENGINE_WORKERS and this machine.
std::size_t configured_worker_count();

/// The engine's threads, each with a queue of its own. A worker raises the signal after every job that it takes.
class EngineWorkerPool {
public:
    /// Throws when a thread cannot be started.
    EngineWorkerPool(std::size_t size, std::shared_ptr<const Natives> natives, std::shared_ptr<EngineSignal> signal);

    /// Waits only a moment. A worker that is still inside a native then owns all that it needs, and ends by itself.
    ~EngineWorkerPool();

    std::size_t size() const { return threads_.size(); }
    WorkerQueue& queue(std::size_t worker) const { return *threads_.at(worker).queue; }
    ResultChannel& results() const { return *results_; }

private:
    struct Thread {
        std::shared_ptr<WorkerQueue> queue;
        std::future<void> ended;
        std::thread thread;
    };

    EngineWorkerPool() = default;

    std::shared_ptr<ResultChannel> results_ = std::make_shared<ResultChannel>();
    std::vector<Thread> threads_;
};

}  // namespace dravik::addin
