/*
 * Makes and signals an unnamed Windows event that starts unsignalled and resets itself after
 * releasing one waiter.
 */
#include "addin/platform/auto_reset_event.hpp"

#include <windows.h>

namespace dravik::addin {

std::optional<AutoResetEvent> AutoResetEvent::create() {
    const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!event) return std::nullopt;
    return AutoResetEvent(event);
}

void AutoResetEvent::signal() const {
    SetEvent(handle_);
}

}  // namespace dravik::addin
