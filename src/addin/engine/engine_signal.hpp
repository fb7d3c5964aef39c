#pragma once

#include <atomic>
#include <functional>
#include <utility>

namespace dravik::addin {

/// Asks the companion for a pulse, from any thread. Waking it is a system call, so that is done once between two pulses
/// however many cells and results ask.
class EngineSignal {
public:
    /// `wake` must not throw.
    explicit EngineSignal(std::function<void()> wake) : wake_(std::move(wake)) {}

    /// After the work that the pulse should find has been put in place.
    void raise() {
        if (!raised_.exchange(true)) wake_();
    }

    /// Also reaches a companion that has been woken, but could not pulse then.
    void raise_again() {
        raised_ = true;
        wake_();
    }

    /// Before the pulse looks for work.
    void acknowledge() { raised_ = false; }

private:
    std::function<void()> wake_;
    std::atomic<bool> raised_ = false;
};

}  // namespace dravik::addin
