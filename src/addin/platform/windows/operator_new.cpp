// The add-in's operator new and delete on Windows, from a pool of its own.
//
// A recalculation frees and remakes tens of thousands of small blocks of many sizes. Windows puts lists by size in
// front of its heaps; a heap without them walks a list of free blocks at each allocation, and a recalculation then
// grows with the square of the book (under Wine 8, 14 s rather than 1.5 s for 10,000 swaps after a quote change).
// With a pool of our own, no host heap's policy decides how the add-in scales.

#include <new>
#include <type_traits>

#include "addin/platform/small_blocks.hpp"

namespace {

using dravik::addin::SmallBlocks;

static_assert(std::is_trivially_destructible_v<SmallBlocks>);
constinit SmallBlocks blocks;

// Destroyed after every other static object of the add-in, since it is made before them. When the add-in is
// unloaded and nothing of it is left, the chunks go back to the process; otherwise they stay, unused.
struct ReleaseAtUnload {
    ReleaseAtUnload() = default;
    ReleaseAtUnload(const ReleaseAtUnload&) = delete;
    ReleaseAtUnload& operator=(const ReleaseAtUnload&) = delete;
    ~ReleaseAtUnload() { blocks.release_chunks_if_unused(); }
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
