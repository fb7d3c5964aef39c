#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dravik/core/result.hpp"

namespace dravik::addin {

/// A hidden message-only window whose timer ticks, on the thread that made it, whenever that thread's message loop
/// runs. Destroying it, on the same thread, stops the timer and removes the window and its class.
class TimerWindow {
public:
    /// Whatever `tick` throws ends that tick and goes no further. Fails, leaving nothing behind, when a class of that
    /// name exists or the system refuses a step.
    static Result<std::unique_ptr<TimerWindow>, std::string> create(std::string_view class_name,
                                                                    std::chrono::milliseconds interval,
                                                                    std::function<void()> tick);

    virtual ~TimerWindow() = default;

private:
    static constexpr const char* class_failure = "could not register the workbook lifecycle window";
    static constexpr const char* timer_failure = "could not install the workbook lifecycle timer";

    static void run(const std::function<void()>& tick) noexcept {
        try {
            tick();
        } catch (...) {
            // Nothing may unwind into the host's message loop, and the next tick starts afresh.
        }
    }
};

}  // namespace dravik::addin
