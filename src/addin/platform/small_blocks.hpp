#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace dravik::addin {

/// Small blocks kept on lists of our own, one for each multiple of 16 bytes up to `largest` bytes, carved from
/// chunks of a heap. A freed block waits on its size's list for the next block of that size, so that allocating
/// costs the same however many blocks of however many sizes have come and gone; a heap that walks one list of free
/// blocks does not. Larger and over-aligned blocks are the heap's own, behind the same header.
///
/// A thread may keep a cache of free blocks of its own in front of the shared lists, which it fills and empties a
/// batch at a time, so that threads allocating at once seldom meet on a lock. Any block may be freed on any thread,
/// into that thread's cache or the shared lists.
///
/// Every block carries a 16-byte header that says which kind it is, so `release` takes any block of this pool.
/// Constant-initialised and trivially destructible, so that one may serve operator new before any constructor runs
/// and after the last destructor; chunks go back only through `release_chunks_if_unused`. Thread-safe.
class SmallBlocks {
public:
    static constexpr std::size_t granule = 16;
    static constexpr std::size_t largest = 1024;

    /// Where chunks and larger blocks come from and go back to, from any thread. A block that `allocate` gives is
    /// aligned to the granule, and null when memory has run out.
    struct Heap {
        void* (*allocate)(std::size_t bytes) noexcept;
        void (*release)(void* memory) noexcept;
    };

    static constexpr Heap c_runtime_heap{[](std::size_t bytes) noexcept { return std::malloc(bytes); },
                                         [](void* memory) noexcept { std::free(memory); }};

    /// One thread's free blocks. Only the thread that attached it uses it, until it is detached.
    class Cache;

    constexpr explicit SmallBlocks(Heap heap = c_runtime_heap) : heap_(heap) {}
    SmallBlocks(const SmallBlocks&) = delete;
    SmallBlocks& operator=(const SmallBlocks&) = delete;

    /// At least `size` bytes aligned to `alignment`, a power of two; null when memory has run out. Without a cache,
    /// from the shared lists.
    void* allocate(std::size_t size, std::size_t alignment = granule) noexcept {
        return allocate(nullptr, size, alignment);
    }
    void* allocate(Cache* cache, std::size_t size, std::size_t alignment = granule) noexcept;

    /// A block from `allocate` of this pool, or null. Anything else ends the process before the lists are corrupted.
    void release(void* block) noexcept { release(nullptr, block); }
    void release(Cache* cache, void* block) noexcept;

    /// A cache for the calling thread, empty; null when memory has run out.
    Cache* attach() noexcept;

    /// Gives the cache's blocks back to the shared lists, and keeps the cache for the next thread that attaches.
    void detach(Cache* cache) noexcept;

    /// Detaches every cache still attached, for when no other thread uses the pool, as when the program unloads. It
    /// never waits: a cache whose lists it cannot take stays attached.
    void detach_all() noexcept;

    /// How many caches are attached.
    std::size_t attached() const noexcept { return attached_.load(std::memory_order_relaxed); }

    /// Gives every chunk back when no block is in use and no cache is attached, leaving the pool empty and usable, and
    /// says whether it did. It never waits: a list held by another thread, or one left held by a thread that was
    /// ended, counts as in use.
    bool release_chunks_if_unused() noexcept;

private:
    // A free block, in its header's room: the next block of its list, and on the shared lists the next batch.
    struct FreeBlock {
        FreeBlock* next;
        FreeBlock* next_batch;
    };

    struct Chunk {
        Chunk* next;
    };

    // Held for a few instructions, and for a chunk's allocation once in many blocks: a waiter spins, then yields.
    // Unlike the platforms' mutexes it is constant-initialised and trivially destructible on both.
    class Lock {
    public:
        void lock() noexcept;
        bool try_lock() noexcept { return !held_.exchange(true, std::memory_order_acquire); }
        void unlock() noexcept { held_.store(false, std::memory_order_release); }

    private:
        std::atomic<bool> held_ = false;
    };

    // One size's lists and the chunk being carved for it, on a cache line of its own so that threads allocating
    // different sizes do not contend for one line. `batches` holds whole batches that caches gave back, `free` single
    // blocks; `in_use` counts the blocks outside both, caches' included.
    struct alignas(64) SizeClass {
        Lock lock;
        FreeBlock* free = nullptr;
        FreeBlock* batches = nullptr;
        std::byte* carve = nullptr;
        std::byte* carve_end = nullptr;
        Chunk* chunks = nullptr;
        std::size_t in_use = 0;
    };

    static constexpr std::size_t class_count = largest / granule;

    void* take_small(std::size_t size_class) noexcept;
    void* take_large(std::size_t size, std::size_t alignment) noexcept;
    // Up to `count` blocks carved from the size's chunk, linked, with the size's lock held; `count` becomes how many.
    FreeBlock* carve(std::size_t size_class, std::uint32_t& count) noexcept;
    FreeBlock* take_batch(std::size_t size_class, std::uint32_t& count) noexcept;
    void give_batch(std::size_t size_class, FreeBlock* first, std::uint32_t count) noexcept;
    // Without `wait`, false when the size's lock is held, and nothing is given.
    bool give_list(std::size_t size_class, FreeBlock* first, std::uint32_t count, bool wait) noexcept;
    bool empty(Cache& cache, bool wait) noexcept;

    Heap heap_;
    std::atomic<std::size_t> large_in_use_ = 0;
    std::atomic<std::size_t> attached_ = 0;
    Lock caches_lock_;
    Cache* caches_ = nullptr;
    SizeClass classes_[class_count + 1];
};

}  // namespace dravik::addin
