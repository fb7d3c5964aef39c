/*
 * Takes memory from malloc for the global allocation operators, after asking FaultInjection
 * whether the request is to fail. On Windows none of this is compiled, and allocations_can_fail
 * says so.
 */
#include "tests/faults/allocation_failure.hpp"

#include <cstddef>
#include <cstdlib>
#include <new>

#include "host/hosting/faults.hpp"

namespace dravik::host {

bool allocations_can_fail() {
#ifdef _WIN32
    return false;
#else
    return true;
#endif
}

}  // namespace dravik::host

#ifndef _WIN32

namespace {

void* allocate_or_null(std::size_t size, std::size_t alignment) noexcept {
    if (dravik::host::FaultInjection::allocation_fails()) return nullptr;
    // malloc may return null for zero bytes, which would pass for a failure.
    if (size == 0) size = 1;
    // malloc aligns no further than max_align_t. Memory from posix_memalign also goes back through
    // free, so release need not know which one was used.
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    void* memory = nullptr;
    return posix_memalign(&memory, alignment, size) == 0 ? memory : nullptr;
}

void* allocate_or_throw(std::size_t size, std::size_t alignment) {
    void* memory = allocate_or_null(size, alignment);
    if (!memory) throw std::bad_alloc();
    return memory;
}

void release(void* memory) noexcept {
    std::free(memory);
}

}  // namespace

#include "dravik/core/replaced_allocation.inc"
#endif
