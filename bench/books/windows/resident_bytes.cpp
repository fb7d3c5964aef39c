/*
 * Reads the current process's working set from Windows, now or at its peak, and answers that the
 * peak cannot be reset. windows.h must come before psapi.h, which uses its types.
 */
#include "bench/books/workbook_benchmark.hpp"

// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

namespace dravik::bench {

std::size_t resident_bytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

std::size_t peak_resident_bytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

bool reset_peak_resident_bytes() {
    return false;
}

}  // namespace dravik::bench
