#include "addin/platform/timer_window.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

// The host fires the timer itself, so only this shows that Windows would.
TEST(TimerWindow, TicksFromTheMessageLoopAndMayBeDestroyedByATick) {
    std::unique_ptr<TimerWindow> window;
    int ticks = 0;
    window = must(TimerWindow::create("Dravik.Test", std::chrono::milliseconds(10), [&] {
        if (++ticks == 2) window.reset();
    }));
    MSG message{};
    while (window && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace dravik::addin
