#include "addin/lifecycle/main_thread.hpp"

#include <atomic>
#include <utility>

#include "addin/platform/auto_reset_event.hpp"
#include "addin/platform/process.hpp"
#include "dravik/core/fault.hpp"

namespace dravik::addin {
namespace {

constinit thread_local MainThread* this_thread_state = nullptr;
constinit std::atomic<void*> engine_event_handle = nullptr;

/// Creates the event that asks the companion for a pulse, and answers how to signal it: a signal that does nothing
/// when the system refuses the event.
std::function<void()> create_engine_event() {
    const auto event = AutoResetEvent::create();
    if (!event) return [] {};
    engine_event_handle = event->handle();
    return [event] { event->signal(); };
}

}  // namespace

MainThread* MainThread::current() {
    return this_thread_state;
}

MainThread& MainThread::get() {
    ensure(this_thread_state, "this runs on the main thread");
    return *this_thread_state;
}

void* MainThread::engine_event() {
    return engine_event_handle;
}

Result<void, std::string> MainThread::open(Natives natives) {
    // Closing empties it, but it is never destroyed: its counters must not start again under a companion that has
    // read them, and a destructor at unload would run under the loader's lock.
    static MainThread& state = *new MainThread{Engine(create_engine_event())};
    state.engine.open(std::move(natives));
    pin_module();
    // The thread becomes the main one before the first pass, since a cell that the pass marks dirty may be calculated
    // at once.
    this_thread_state = &state;
    auto started = state.lifecycle.start();
    if (!started) this_thread_state = nullptr;
    return started;
}

void MainThread::close() {
    if (MainThread* state = std::exchange(this_thread_state, nullptr)) state->lifecycle.stop();
}

}  // namespace dravik::addin
