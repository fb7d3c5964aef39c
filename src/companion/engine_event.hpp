#pragma once

#include <chrono>

namespace dravik::companion {

/// Waits for the event of `vj_engine_event` and consumes its signal. False when the time is up first.
bool wait_for_engine(void* event, std::chrono::milliseconds longest);

}  // namespace dravik::companion
