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

void* allocate(std::size_t size, std::size_t alignment) noexcept {
    return blocks.allocate(size, alignment);
}

// The standard's loop: a new-handler may free memory and let the allocation be tried again.
void* allocate_or_throw(std::size_t size, std::size_t alignment = SmallBlocks::granule) {
    for (;;) {
        if (void* memory = allocate(size, alignment)) return memory;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* allocate_or_null(std::size_t size, std::size_t alignment = SmallBlocks::granule) noexcept {
    try {
        return allocate_or_throw(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

std::size_t bytes(std::align_val_t alignment) {
    return static_cast<std::size_t>(alignment);
}

}  // namespace

// Every form that the standard lets a program replace, so that none pairs the runtime's with these.
void* operator new(std::size_t size) {
    return allocate_or_throw(size);
}
void* operator new[](std::size_t size) {
    return allocate_or_throw(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate_or_throw(size, bytes(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate_or_throw(size, bytes(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate_or_null(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate_or_null(size);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_or_null(size, bytes(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_or_null(size, bytes(alignment));
}

void operator delete(void* memory) noexcept {
    blocks.release(memory);
}
void operator delete[](void* memory) noexcept {
    blocks.release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    blocks.release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    blocks.release(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    blocks.release(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    blocks.release(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    blocks.release(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    blocks.release(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    blocks.release(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    blocks.release(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    blocks.release(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    blocks.release(memory);
}
