/*
 * Keeps the event in a Linux eventfd, whose counter sums the signals until one read resets it, and
 * uses a pointer to the descriptor as the handle.
 */
#include "addin/platform/auto_reset_event.hpp"

#include <sys/eventfd.h>

namespace dravik::addin {

std::optional<AutoResetEvent> AutoResetEvent::create() {
    const int descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    return AutoResetEvent(new int(descriptor));
}

void AutoResetEvent::signal() const {
    eventfd_write(*static_cast<const int*>(handle_), 1);
}

}  // namespace dravik::addin
