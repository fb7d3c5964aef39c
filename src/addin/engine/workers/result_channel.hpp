#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "addin/engine/workers/engine_job.hpp"

namespace dravik::addin {

/// From all the workers to the main thread, oldest first. Sending allocates nothing, so no result is ever lost.
class ResultChannel {
public:
    static constexpr std::size_t capacity = 4096;

    /// Waits while the channel is full. A closed one drops the result.
    void send(EngineResult result);

    /// Never waits.
    std::optional<EngineResult> try_receive();

    void close();

private:
    std::mutex mutex_;
    std::condition_variable has_room_;
    std::vector<EngineResult> ring_{capacity};
    std::size_t sent_ = 0;
    std::size_t received_ = 0;
    bool closed_ = false;
};

}  // namespace dravik::addin
