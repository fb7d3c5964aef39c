#include "addin/lifecycle/main_thread.hpp"

#include <utility>

#include "addin/platform/process.hpp"

namespace dravik::addin {
namespace {

constinit thread_local MainThread* this_thread_state = nullptr;

}  // namespace

MainThread* MainThread::current() {
    return this_thread_state;
}

Result<void, std::string> MainThread::open() {
    // Closing empties it, but it is never destroyed: its counters must not start again under a companion that has
    // read them, and a destructor at unload would run under the loader's lock.
    static MainThread& state = *new MainThread;
    pin_module();
    // Before the first pass, since a cell that it marks dirty may be calculated at once.
    this_thread_state = &state;
    auto started = state.lifecycle.start();
    if (!started) this_thread_state = nullptr;
    return started;
}

void MainThread::close() {
    if (MainThread* state = std::exchange(this_thread_state, nullptr)) state->lifecycle.stop();
}

}  // namespace dravik::addin
