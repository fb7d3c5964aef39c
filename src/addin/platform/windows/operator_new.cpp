// The add-in's operator new and delete on Windows, from a pool of its own on a heap of its own.
//
// A recalculation frees and remakes tens of thousands of small blocks of many sizes. Windows puts lists by size in
// front of its heaps; a heap without them walks a list of free blocks at each allocation, and a recalculation then
// grows with the square of the book (under Wine 8, 14 s rather than 1.5 s for 10,000 swaps after a quote change).
// With a pool of our own, no host heap's policy decides how the add-in scales.
//
// The pool's chunks and the larger blocks come from a heap of the add-in's own rather than the C runtime's, which
// the host may share. There the host's long-lived blocks settled among the add-in's passing ones, and under Wine 8
// each quote change left some of the heap's free space where nothing fitted again.

#include <atomic>
#include <new>
#include <type_traits>

#include <windows.h>

#include "addin/platform/small_blocks.hpp"

namespace {

using dravik::addin::SmallBlocks;

constinit std::atomic<HANDLE> heap_handle = nullptr;

// Made at the first allocation, which may come before any static constructor has run, and made anew should anything
// allocate after the heap has gone back at unload.
HANDLE own_heap() noexcept {
    if (const HANDLE heap = heap_handle.load(std::memory_order_acquire)) return heap;
    const HANDLE made = HeapCreate(0, 0, 0);
    HANDLE first = nullptr;
    if (!made || heap_handle.compare_exchange_strong(first, made, std::memory_order_acq_rel)) return made;
    HeapDestroy(made);
    return first;
}

constexpr SmallBlocks::Heap add_in_heap{
    [](std::size_t bytes) noexcept -> void* {
        const HANDLE heap = own_heap();
        return heap ? HeapAlloc(heap, 0, bytes) : nullptr;
    },
    [](void* memory) noexcept { HeapFree(own_heap(), 0, memory); },
};

static_assert(std::is_trivially_destructible_v<SmallBlocks>);
constinit SmallBlocks blocks(add_in_heap);

// Destroyed after every other static object of the add-in, since it is made before them. When the add-in is
// unloaded and nothing of it is left, its heap goes back to the process; otherwise it stays, unused.
struct ReleaseAtUnload {
    ReleaseAtUnload() = default;
    ReleaseAtUnload(const ReleaseAtUnload&) = delete;
    ReleaseAtUnload& operator=(const ReleaseAtUnload&) = delete;
    ~ReleaseAtUnload() {
        if (!blocks.release_chunks_if_unused()) return;
        if (const HANDLE heap = heap_handle.exchange(nullptr, std::memory_order_acq_rel)) HeapDestroy(heap);
    }
};
[[gnu::init_priority(101)]] ReleaseAtUnload release_at_unload;

// The standard's loop: a new-handler may free memory and let the allocation be tried again.
void* allocate_or_throw(std::size_t size, std::size_t alignment) {
    for (;;) {
        if (void* memory = blocks.allocate(size, alignment)) return memory;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* allocate_or_null(std::size_t size, std::size_t alignment) noexcept {
    try {
        return allocate_or_throw(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

void release(void* memory) noexcept {
    blocks.release(memory);
}

}  // namespace

#include "dravik/core/replaced_allocation.inc"
