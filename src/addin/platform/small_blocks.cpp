#include "addin/platform/small_blocks.hpp"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

namespace dravik::addin {
namespace {

// Before each block. `size_class` is 1 or more for a small block and 0 for the C runtime's, whose allocation
// starts at `base`.
struct alignas(SmallBlocks::granule) Header {
    void* base;
    std::uint32_t size_class;
    std::uint32_t seal;
};
static_assert(sizeof(Header) == SmallBlocks::granule);

constexpr std::uint32_t small_seal = 0x5342'4c4bU;
constexpr std::uint32_t large_seal = 0x4c42'4c4bU;

// Each chunk starts with its link in the size's list of chunks, in a header's room so that blocks stay aligned.
constexpr std::size_t chunk_bytes = 64 * 1024;
constexpr std::size_t chunk_link_bytes = sizeof(Header);

std::size_t block_bytes(std::size_t size_class) {
    return sizeof(Header) + size_class * SmallBlocks::granule;
}

}  // namespace

void* SmallBlocks::take_large(std::size_t size, std::size_t alignment) noexcept {
    // The heap aligns to the granule; the rest of the alignment is found within the block.
    if (size > SIZE_MAX - sizeof(Header) - alignment) return nullptr;
    void* base = heap_.allocate(size + sizeof(Header) + alignment - granule);
    if (!base) return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(base) + sizeof(Header);
    const std::uintptr_t aligned = (first + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1);
    auto* header = reinterpret_cast<Header*>(aligned) - 1;
    header->base = base;
    header->size_class = 0;
    header->seal = large_seal;
    large_in_use_.fetch_add(1, std::memory_order_relaxed);
    return header + 1;
}

void SmallBlocks::Lock::lock() noexcept {
    int spins = 0;
    while (!try_lock()) {
        while (held_.load(std::memory_order_relaxed)) {
            if (spins < 64)
                ++spins;
            else
                std::this_thread::yield();
        }
    }
}

void* SmallBlocks::allocate(std::size_t size, std::size_t alignment) noexcept {
    if (size == 0) size = 1;
    if (alignment <= granule && size <= largest) return take_small((size + granule - 1) / granule);
    return take_large(size, alignment < granule ? granule : alignment);
}

void* SmallBlocks::take_small(std::size_t size_class) noexcept {
    SizeClass& list = classes_[size_class];
    const std::size_t bytes = block_bytes(size_class);
    std::byte* block = nullptr;
    {
        const std::lock_guard hold(list.lock);
        if (list.free) {
            block = reinterpret_cast<std::byte*>(list.free);
            list.free = list.free->next;
        } else {
            if (static_cast<std::size_t>(list.carve_end - list.carve) < bytes) {
                // The last chunk's tail, smaller than a block, stays unused.
                auto* chunk = static_cast<std::byte*>(heap_.allocate(chunk_bytes));
                if (!chunk) return nullptr;
                list.chunks = new (chunk) Chunk{list.chunks};
                list.carve = chunk + chunk_link_bytes;
                list.carve_end = chunk + chunk_bytes;
            }
            block = list.carve;
            list.carve += bytes;
        }
        ++list.in_use;
    }
    auto* header = new (block) Header{nullptr, static_cast<std::uint32_t>(size_class), small_seal};
    return header + 1;
}

void SmallBlocks::release(void* block) noexcept {
    if (!block) return;
    Header* header = static_cast<Header*>(block) - 1;
    if (header->seal == large_seal && header->size_class == 0) {
        heap_.release(header->base);
        large_in_use_.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    if (header->seal != small_seal || header->size_class == 0 || header->size_class > class_count) std::abort();
    SizeClass& list = classes_[header->size_class];
    header->seal = 0;  // a second release of the block ends the process rather than listing it twice
    auto* free = new (header) FreeBlock{nullptr};
    const std::lock_guard hold(list.lock);
    free->next = list.free;
    list.free = free;
    --list.in_use;
}

bool SmallBlocks::release_chunks_if_unused() noexcept {
    std::size_t held = 0;
    bool in_use = large_in_use_.load(std::memory_order_relaxed) != 0;
    while (held <= class_count && !in_use && classes_[held].lock.try_lock())
        in_use = classes_[held++].in_use != 0;
    const bool unused = held == class_count + 1 && !in_use;
    for (std::size_t i = 0; i < held; ++i) {
        SizeClass& list = classes_[i];
        if (unused) {
            for (Chunk* chunk = list.chunks; chunk;) {
                Chunk* next = chunk->next;
                heap_.release(chunk);
                chunk = next;
            }
            list.free = nullptr;
            list.carve = list.carve_end = nullptr;
            list.chunks = nullptr;
        }
        list.lock.unlock();
    }
    return unused;
}

}  // namespace dravik::addin
