/*
 * Reads the process's resident memory and its peak from Linux's proc files, and resets the peak so
 * that a later reading covers only what came after.
 */
#include <fstream>
#include <string>

#include <unistd.h>

#include "bench/books/workbook_benchmark.hpp"

namespace dravik::bench {

std::size_t resident_bytes() {
    std::size_t mapped_pages = 0;
    std::size_t resident_pages = 0;
    std::ifstream("/proc/self/statm") >> mapped_pages >> resident_pages;
    return resident_pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t peak_resident_bytes() {
    std::ifstream status("/proc/self/status");
    std::string field;
    std::size_t kilobytes = 0;
    // Without such a field the loop ends with the file and the result is 0.
    while (status >> field && field != "VmHWM:")
        status.ignore(256, '\n');
    status >> kilobytes;
    return kilobytes * 1024;
}

bool reset_peak_resident_bytes() {
    std::ofstream clear("/proc/self/clear_refs");
    // The flush makes the write happen now, so the stream's state tells whether the kernel took
    // it.
    return static_cast<bool>(clear << "5" << std::flush);
}

}  // namespace dravik::bench
