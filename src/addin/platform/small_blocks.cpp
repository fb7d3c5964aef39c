/*
 * Allocates small blocks by size class, counted in granules, from 64 KB chunks, and sends larger
 * or more strictly aligned requests to the heap. A header before each block tells `release` which
 * way it came. An attached cache serves its thread from lists without a lock and trades batches
 * with the shared lists in `classes_`, each under its own lock. `in_use` counts the blocks outside
 * the shared lists, those idle in caches included. Chunks go back to the heap all together, once
 * no cache is attached and nothing is in use.
 */
#include "addin/platform/small_blocks.hpp"

#include <algorithm>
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
// Callers get the address one header past the start, so a header of exactly one granule keeps that
// address on a granule boundary.
static_assert(sizeof(Header) == SmallBlocks::granule);

constexpr std::uint32_t small_seal = 0x5342'4c4bU;
constexpr std::uint32_t large_seal = 0x4c42'4c4bU;

// Each chunk starts with its link in the size's list of chunks, in a header's room so that blocks stay aligned.
constexpr std::size_t chunk_bytes = 64 * 1024;
constexpr std::size_t chunk_link_bytes = sizeof(Header);

// The header is included: with a granule of 16, class 3 holds 48 bytes and takes 64.
std::size_t block_bytes(std::size_t size_class) {
    return sizeof(Header) + size_class * SmallBlocks::granule;
}

// How many blocks a cache takes from the shared lists at once, and passes on when it holds twice as many: about 4 KB,
// so that a thread keeps little of each size idle.
std::uint32_t batch_of(std::size_t size_class) {
    // With a granule of 16, class 1 takes 32 bytes, and 4096 / 32 = 128 is cut to 64; class 15
    // takes 256 bytes and gives 16. Blocks over 2048 bytes still go in twos.
    return static_cast<std::uint32_t>(std::clamp<std::size_t>(4096 / block_bytes(size_class), 2, 64));
}

}  // namespace

class alignas(64) SmallBlocks::Cache {
public:
    struct List {
        FreeBlock* first = nullptr;
        std::uint32_t count = 0;
    };

    // Indexed by the size class itself. Classes start at 1, so entry 0 stays empty.
    List lists[class_count + 1];
    // In the pool's list of caches, attached or kept for the next thread.
    Cache* next = nullptr;
    bool attached = false;
    // What the heap gave, of which the cache takes the first aligned place.
    void* base = nullptr;
};

void* SmallBlocks::take_large(std::size_t size, std::size_t alignment) noexcept {
    // The heap aligns to the granule; the rest of the alignment is found within the block.
    if (size > SIZE_MAX - sizeof(Header) - alignment) return nullptr;
    void* base = heap_.allocate(size + sizeof(Header) + alignment - granule);
    if (!base) return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(base) + sizeof(Header);
    // With a granule of 16, a base of 0x1010 and an alignment of 64, the first place is 0x1020 and
    // rounds up to 0x1040, with the header at 0x1030. Rounding moves it by at most alignment -
    // granule, which the request above has added. The mask needs a power of two.
    const std::uintptr_t aligned = (first + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1);
    auto* header = reinterpret_cast<Header*>(aligned) - 1;
    header->base = base;
    header->size_class = 0;
    header->seal = large_seal;
    large_in_use_.fetch_add(1, std::memory_order_relaxed);
    return header + 1;
}

// Between tries it waits on a plain load, which disturbs the holder less than repeated attempts to
// take the lock. After 64 rounds it yields, so that a holder waiting for a processor can run.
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

void* SmallBlocks::allocate(Cache* cache, std::size_t size, std::size_t alignment) noexcept {
    // A request for nothing still gets a block of its own, and class 0 remains the mark of a large
    // one.
    if (size == 0) size = 1;
    if (alignment > granule || size > largest) return take_large(size, alignment < granule ? granule : alignment);
    const std::size_t size_class = (size + granule - 1) / granule;
    if (!cache) return take_small(size_class);
    Cache::List& list = cache->lists[size_class];
    // `take_batch` writes the real length into the list's count, and 0 when memory runs out, so a
    // failure leaves the list empty and consistent.
    if (!list.first && !(list.first = take_batch(size_class, list.count))) return nullptr;
    FreeBlock* const block = list.first;
    list.first = block->next;
    --list.count;
    auto* header = new (block) Header{nullptr, static_cast<std::uint32_t>(size_class), small_seal};
    return header + 1;
}

void* SmallBlocks::take_small(std::size_t size_class) noexcept {
    std::uint32_t count = 1;
    std::byte* block = nullptr;
    {
        SizeClass& list = classes_[size_class];
        const std::lock_guard hold(list.lock);
        if (list.free) {
            block = reinterpret_cast<std::byte*>(list.free);
            list.free = list.free->next;
            // Counted here for the free list alone: `carve` counts its own blocks.
            ++list.in_use;
        } else if (FreeBlock* carved = carve(size_class, count)) {
            block = reinterpret_cast<std::byte*>(carved);
        } else {
            return nullptr;
        }
    }
    auto* header = new (block) Header{nullptr, static_cast<std::uint32_t>(size_class), small_seal};
    return header + 1;
}

// Needs the class's lock held. `count` comes in as the number wanted and goes out as the number
// cut, which is smaller near a chunk's end.
SmallBlocks::FreeBlock* SmallBlocks::carve(std::size_t size_class, std::uint32_t& count) noexcept {
    SizeClass& list = classes_[size_class];
    const std::size_t bytes = block_bytes(size_class);
    // Once `release_chunks_if_unused` has set both ends to null, the room is 0 and a new chunk is
    // fetched.
    if (static_cast<std::size_t>(list.carve_end - list.carve) < bytes) {
        // The last chunk's tail, smaller than a block, stays unused.
        auto* chunk = static_cast<std::byte*>(heap_.allocate(chunk_bytes));
        if (!chunk) {
            count = 0;
            return nullptr;
        }
        list.chunks = new (chunk) Chunk{list.chunks};
        list.carve = chunk + chunk_link_bytes;
        list.carve_end = chunk + chunk_bytes;
    }
    // With 112 bytes left and blocks of 32, a request for 64 gets 3.
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>((list.carve_end - list.carve) / bytes));
    FreeBlock* first = nullptr;
    // Built from the last block back, so that the list runs in address order.
    for (std::uint32_t i = count; i-- > 0;)
        first = new (list.carve + i * bytes) FreeBlock{first, nullptr};
    list.carve += count * bytes;
    list.in_use += count;
    return first;
}

// Tries a ready batch first, unlinked in one step whatever its length, then up to `count` loose
// blocks, then carving.
SmallBlocks::FreeBlock* SmallBlocks::take_batch(std::size_t size_class, std::uint32_t& count) noexcept {
    SizeClass& list = classes_[size_class];
    count = batch_of(size_class);
    const std::lock_guard hold(list.lock);
    if (FreeBlock* const batch = list.batches) {
        list.batches = batch->next_batch;
        // A listed batch carries no length. `release` hands over exactly `batch_of` blocks, so
        // `count` is already right; a batch of another length would upset `in_use`.
        list.in_use += count;
        return batch;
    }
    if (!list.free) return carve(size_class, count);
    FreeBlock* const first = list.free;
    FreeBlock* last = first;
    std::uint32_t taken = 1;
    for (; taken < count && last->next; ++taken)
        last = last->next;
    list.free = last->next;
    last->next = nullptr;
    count = taken;
    list.in_use += count;
    return first;
}

void SmallBlocks::give_batch(std::size_t size_class, FreeBlock* first, std::uint32_t count) noexcept {
    SizeClass& list = classes_[size_class];
    const std::lock_guard hold(list.lock);
    first->next_batch = list.batches;
    list.batches = first;
    list.in_use -= count;
}

// Takes a list of any length, which is why it joins the loose blocks and not the batches. Without
// `wait`, a lock that is held makes it return false with nothing changed.
bool SmallBlocks::give_list(std::size_t size_class, FreeBlock* first, std::uint32_t count, bool wait) noexcept {
    if (!first) return true;
    SizeClass& list = classes_[size_class];
    if (wait)
        list.lock.lock();
    else if (!list.lock.try_lock())
        return false;
    FreeBlock* last = first;
    while (last->next)
        last = last->next;
    last->next = list.free;
    list.free = first;
    list.in_use -= count;
    list.lock.unlock();
    return true;
}

void SmallBlocks::release(Cache* cache, void* block) noexcept {
    if (!block) return;
    Header* header = static_cast<Header*>(block) - 1;
    if (header->seal == large_seal && header->size_class == 0) {
        heap_.release(header->base);
        large_in_use_.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    const std::size_t size_class = header->size_class;
    if (header->seal != small_seal || size_class == 0 || size_class > class_count) std::abort();
    // A second release of the block ends the process rather than listing it twice: a free block's second word is
    // null or a pointer, never the seal.
    header->seal = 0;
    auto* free = new (header) FreeBlock{nullptr, nullptr};
    if (!cache) {
        SizeClass& list = classes_[size_class];
        const std::lock_guard hold(list.lock);
        free->next = list.free;
        list.free = free;
        --list.in_use;
        return;
    }
    // The block joins the releasing thread's cache, whichever cache it was allocated from.
    Cache::List& list = cache->lists[size_class];
    free->next = list.first;
    list.first = free;
    const std::uint32_t batch = batch_of(size_class);
    // With a batch of 16, the 32nd block sets this off: the 16 freed last leave and 16 stay, so
    // neither the next release nor the next allocation needs the shared lock.
    if (++list.count < 2 * batch) return;
    // A thread that frees more than it allocates, as one freeing what another made, passes a batch on.
    FreeBlock* last = free;
    for (std::uint32_t i = 1; i < batch; ++i)
        last = last->next;
    list.first = last->next;
    last->next = nullptr;
    list.count -= batch;
    give_batch(size_class, free, batch);
}

SmallBlocks::Cache* SmallBlocks::attach() noexcept {
    {
        const std::lock_guard hold(caches_lock_);
        for (Cache* cache = caches_; cache; cache = cache->next) {
            if (!cache->attached) {
                cache->attached = true;
                attached_.fetch_add(1, std::memory_order_relaxed);
                return cache;
            }
        }
    }
    // The lock is not held during the heap call. Nobody else can reach the new cache until it is
    // listed, so it is filled in without the lock.
    void* base = heap_.allocate(sizeof(Cache) + alignof(Cache));
    if (!base) return nullptr;
    const auto aligned = (reinterpret_cast<std::uintptr_t>(base) + alignof(Cache) - 1) & ~(alignof(Cache) - 1);
    auto* cache = new (reinterpret_cast<void*>(aligned)) Cache;
    cache->base = base;
    cache->attached = true;
    const std::lock_guard hold(caches_lock_);
    cache->next = caches_;
    caches_ = cache;
    attached_.fetch_add(1, std::memory_order_relaxed);
    return cache;
}

// Each list is cleared as soon as it is given. Stopping midway therefore leaves the remaining
// blocks in the cache and counted once, and a later call can finish.
bool SmallBlocks::empty(Cache& cache, bool wait) noexcept {
    for (std::size_t size_class = 1; size_class <= class_count; ++size_class) {
        Cache::List& list = cache.lists[size_class];
        if (!give_list(size_class, list.first, list.count, wait)) return false;
        list = {};
    }
    return true;
}

void SmallBlocks::detach(Cache* cache) noexcept {
    if (!cache) return;
    // Must come before the flag is cleared: from then on another thread may attach this cache and
    // use its lists without a lock.
    empty(*cache, true);
    const std::lock_guard hold(caches_lock_);
    cache->attached = false;
    attached_.fetch_sub(1, std::memory_order_relaxed);
}

// Tries each lock once and never waits, so a lock whose holder no longer runs cannot hang it. A
// cache that it cannot empty entirely stays attached. The owners must not be using their caches
// meanwhile, since the lists have no lock.
void SmallBlocks::detach_all() noexcept {
    if (!caches_lock_.try_lock()) return;
    for (Cache* cache = caches_; cache; cache = cache->next) {
        if (!cache->attached || !empty(*cache, false)) continue;
        cache->attached = false;
        attached_.fetch_sub(1, std::memory_order_relaxed);
    }
    caches_lock_.unlock();
}

bool SmallBlocks::release_chunks_if_unused() noexcept {
    if (!caches_lock_.try_lock()) return false;
    std::size_t held = 0;
    bool in_use = attached_.load(std::memory_order_relaxed) != 0 || large_in_use_.load(std::memory_order_relaxed) != 0;
    // Locks the classes one after another and keeps them locked, so that no count can change
    // before the verdict. `held` is the number of locks taken, the class that stopped the loop by
    // being in use included, and exactly those are unlocked below.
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
            // Loose blocks, batches and the room for carving all lie in the chunks just released,
            // so no pointer to them may remain.
            list.free = list.batches = nullptr;
            list.carve = list.carve_end = nullptr;
            list.chunks = nullptr;
        }
        list.lock.unlock();
    }
    if (unused) {
        // None of these caches is attached and each was emptied before it was detached, so no
        // block is lost with them. `caches_lock_`, still held, keeps `attach` from taking one.
        for (Cache* cache = caches_; cache;) {
            Cache* next = cache->next;
            heap_.release(cache->base);
            cache = next;
        }
        caches_ = nullptr;
    }
    caches_lock_.unlock();
    return unused;
}

}  // namespace dravik::addin
