/*
 * Waits on the event as a Windows handle; a failed wait gives false, like a timeout.
 */
#include "companion/engine_event.hpp"

#include <windows.h>

namespace dravik::companion {

bool wait_for_engine(void* event, std::chrono::milliseconds longest) {
    return WaitForSingleObject(event, static_cast<DWORD>(longest.count())) == WAIT_OBJECT_0;
}

}  // namespace dravik::companion
