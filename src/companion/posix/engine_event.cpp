/*
 * Polls the descriptor that `event` points to, then reads the eventfd, since `poll` alone would
 * leave the signal standing.
 */
#include "companion/engine_event.hpp"

#include <poll.h>
#include <sys/eventfd.h>

namespace dravik::companion {

bool wait_for_engine(void* event, std::chrono::milliseconds longest) {
    pollfd watched{.fd = *static_cast<const int*>(event), .events = POLLIN};
    eventfd_t signals = 0;
    return poll(&watched, 1, static_cast<int>(longest.count())) > 0 && eventfd_read(watched.fd, &signals) == 0;
}

}  // namespace dravik::companion
