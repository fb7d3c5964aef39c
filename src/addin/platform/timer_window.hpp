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
    /// Whatever `tick` throws ends that tick and goes no further. A failure leaves nothing behind; its text is "could
    /// not register the workbook lifecycle window" (as when the class exists), "could not install the workbook
    /// lifecycle timer", or the system's.
    static Result<std::unique_ptr<TimerWindow>, std::string> create(std::string_view class_name,
                                                                    std::chrono::milliseconds interval,
                                                                    std::function<void()> tick);

    virtual ~TimerWindow() = default;
};

}  // namespace dravik::addin
