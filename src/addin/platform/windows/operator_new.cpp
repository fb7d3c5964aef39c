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
//
// Excel calls the thread-safe functions on several threads at once, beside the engine's workers, so each thread keeps
// a cache of the pool's own in a TLS slot, made at its first allocation and given back when the thread ends, as the
// loader tells each module through its TLS callbacks. The slot is Windows' rather than a `thread_local`, whose storage
// MinGW may free before the thread's last allocation, and a thread that has given its cache back marks the slot so
// that what it frees afterwards goes to the shared lists.

#include <atomic>
#include <new>
#include <type_traits>

#include <windows.h>

#include "addin/platform/small_blocks.hpp"
#include "addin/platform/windows/thread_caches.hpp"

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

// The TLS slot of the threads' caches: none yet, or none since the pool went back at unload.
constexpr DWORD no_slot_yet = TLS_OUT_OF_INDEXES;
constexpr DWORD slot_closed = TLS_OUT_OF_INDEXES - 1;
constinit std::atomic<DWORD> cache_slot = no_slot_yet;

// In the slot of a thread that has given its cache back.
constinit char thread_ended = 0;

DWORD thread_cache_slot() noexcept {
    const DWORD slot = cache_slot.load(std::memory_order_acquire);
    if (slot != no_slot_yet) return slot;
    const DWORD error = GetLastError();
    const DWORD made = TlsAlloc();
    SetLastError(error);
    if (made == TLS_OUT_OF_INDEXES) return slot_closed;
    DWORD first = no_slot_yet;
    if (cache_slot.compare_exchange_strong(first, made, std::memory_order_acq_rel)) return made;
    TlsFree(made);
    return first;
}

// Read as TlsGetValue does, but without setting the thread's last error, which an allocation must leave alone.
void* slot_value(DWORD slot) noexcept {
    constexpr std::size_t tls_slots_offset = 0x1480;  // of the 64 first slots in the thread's environment block
    constexpr DWORD first_slots = 64;
    if (slot < first_slots) {
        // The segment register holds the block's address; GCC 12 misreads its own intrinsic for this as out of bounds.
        void* value;
        asm volatile("movq %%gs:(%1), %0" : "=r"(value) : "r"(tls_slots_offset + slot * sizeof(void*)));
        return value;
    }
    const DWORD error = GetLastError();
    void* const value = TlsGetValue(slot);
    SetLastError(error);
    return value;
}

bool set_slot_value(DWORD slot, void* value) noexcept {
    const DWORD error = GetLastError();
    const bool set = TlsSetValue(slot, value);
    SetLastError(error);
    return set;
}

// Null for a thread that has ended, when no slot could be had, and without `make` for a thread that has none yet.
SmallBlocks::Cache* thread_cache(bool make) noexcept {
    const DWORD slot = thread_cache_slot();
    if (slot == slot_closed) return nullptr;
    void* const value = slot_value(slot);
    if (value == &thread_ended) return nullptr;
    if (value || !make) return static_cast<SmallBlocks::Cache*>(value);
    SmallBlocks::Cache* const made = blocks.attach();
    if (made && !set_slot_value(slot, made)) {
        blocks.detach(made);
        return nullptr;
    }
    return made;
}

// Called by the loader, with its lock held, as each thread ends while the module is loaded; whatever the thread
// frees after this goes to the shared lists.
void NTAPI give_back_thread_cache(PVOID, DWORD reason, PVOID) {
    if (reason != DLL_THREAD_DETACH) return;
    const DWORD slot = cache_slot.load(std::memory_order_acquire);
    if (slot == no_slot_yet || slot == slot_closed) return;
    void* const value = slot_value(slot);
    set_slot_value(slot, &thread_ended);
    if (value && value != &thread_ended) blocks.detach(static_cast<SmallBlocks::Cache*>(value));
}

// Between the C runtime's first and last, which the linker sorts by name.
[[gnu::used, gnu::section(".CRT$XLD")]] constinit const PIMAGE_TLS_CALLBACK thread_cache_callback =
    give_back_thread_cache;

// Destroyed after every other static object of the add-in, since it is made before them. When the add-in is
// unloaded and nothing of it is left, its heap goes back to the process; otherwise it stays, unused.
struct ReleaseAtUnload {
    ReleaseAtUnload() = default;
    ReleaseAtUnload(const ReleaseAtUnload&) = delete;
    ReleaseAtUnload& operator=(const ReleaseAtUnload&) = delete;
    ~ReleaseAtUnload() {
        // TlsFree empties the slot in every thread, and nothing makes a cache again.
        const DWORD slot = cache_slot.exchange(slot_closed, std::memory_order_acq_rel);
        if (slot != no_slot_yet && slot != slot_closed) TlsFree(slot);
        blocks.detach_all();
        if (!blocks.release_chunks_if_unused()) return;
        if (const HANDLE heap = heap_handle.exchange(nullptr, std::memory_order_acq_rel)) HeapDestroy(heap);
    }
};
[[gnu::init_priority(101)]] ReleaseAtUnload release_at_unload;

// The standard's loop: a new-handler may free memory and let the allocation be tried again.
void* allocate_or_throw(std::size_t size, std::size_t alignment) {
    for (;;) {
        if (void* memory = blocks.allocate(thread_cache(true), size, alignment)) return memory;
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
    if (memory) blocks.release(thread_cache(false), memory);
}

}  // namespace

std::size_t dravik::addin::attached_thread_caches() noexcept {
    return blocks.attached();
}

#include "dravik/core/replaced_allocation.inc"
