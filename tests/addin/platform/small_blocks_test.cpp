/*
 * Drives the SmallBlocks pool from one thread and from several, with and without caches, to show
 * that blocks stay undamaged and that the pool knows when none is left in use. The tests allocate
 * blocks, often fill them with a mark that is checked before release, and end by asking the pool
 * to give its chunks back. That last call succeeds only once the blocks are released and the
 * caches detached. Tests of growth and of memory running out pass in a heap whose calls are
 * counted in a shared global, which must return to zero before the next such test.
 */
#include "addin/platform/small_blocks.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace dravik::addin {
namespace {

// Describes a block without owning it: whoever holds the record must still release bytes to the
// pool, once.
struct Block {
    unsigned char* bytes;
    std::size_t size;
    unsigned char mark;
};

// Each block filled with its own byte: blocks that overlapped, or a header written over a block, show as a mark that
// changed.
Block fill(void* memory, std::size_t size, unsigned char mark) {
    std::memset(memory, mark, size);
    return {static_cast<unsigned char*>(memory), size, mark};
}

// A block of size 0 has no bytes to compare and counts as intact.
bool intact(const Block& block) {
    return std::all_of(block.bytes, block.bytes + block.size, [&](unsigned char b) { return b == block.mark; });
}

TEST(SmallBlocks, GivesAlignedBlocksThatDoNotOverlapAtEverySizeAndAlignment) {
    const auto pool = std::make_unique<SmallBlocks>();
    // The sizes fall just below, on and just above 16 and 1,024, where an error in rounding or in
    // choosing a size class would show.
    const std::size_t sizes[] = {0, 1, 8, 15, 16, 17, 100, 1008, 1023, 1024, 1025, 4096, 100'000};
    const std::size_t alignments[] = {1, 8, 16, 32, 64, 4096};
    std::vector<Block> blocks;
    unsigned char mark = 1;
    for (int round = 0; round < 3; ++round) {
        for (const std::size_t size : sizes) {
            for (const std::size_t alignment : alignments) {
                void* memory = pool->allocate(size, alignment);
                ASSERT_NE(memory, nullptr);
                // An alignment smaller than the granule still yields a block aligned to the
                // granule, so the larger of the two is the one to check.
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % std::max(alignment, SmallBlocks::granule), 0U)
                    << size << " bytes aligned to " << alignment;
                // Three rounds of 13 sizes and 6 alignments make 234 blocks, so the marks run from
                // 1 to 234 without wrapping, and no two blocks share one.
                blocks.push_back(fill(memory, size, mark++));
            }
        }
    }
    // Checked only after the last block is filled, so that a later block written over an earlier
    // one is noticed.
    for (const Block& block : blocks)
        EXPECT_TRUE(intact(block)) << block.size << " bytes";
    for (const Block& block : blocks)
        pool->release(block.bytes);
    // Releasing null must be accepted and must not disturb the pool's count of live blocks.
    pool->release(nullptr);
    EXPECT_TRUE(pool->release_chunks_if_unused());
}

TEST(SmallBlocks, ReusesFreedBlocksAndGivesChunksBackOnlyWhenNoneIsInUse) {
    const auto pool = std::make_unique<SmallBlocks>();
    std::vector<void*> blocks;
    for (int i = 0; i < 5'000; ++i)
        blocks.push_back(pool->allocate(48));
    const std::vector<void*> first = blocks;
    for (void* block : blocks)
        pool->release(block);
    // The same number again takes the same blocks, in some order: the pool does not grow while it is reused.
    blocks.clear();
    for (int i = 0; i < 5'000; ++i)
        blocks.push_back(pool->allocate(48));
    std::vector<void*> again = blocks;
    std::vector<void*> before = first;
    // Reuse may hand the blocks out in another order, so both lists are sorted and compared as
    // sets of addresses.
    std::sort(before.begin(), before.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, before);

    void* large = pool->allocate(5'000);
    // Starts at 1 to keep blocks[0] live, while the large block is live too. Each is then released
    // in turn to show that either one alone holds the chunks.
    for (std::size_t i = 1; i < blocks.size(); ++i)
        pool->release(blocks[i]);
    EXPECT_FALSE(pool->release_chunks_if_unused()) << "one small block is still in use";
    // A refused call must leave the chunks in place, so the remaining block can still be written
    // and read.
    EXPECT_TRUE(intact(fill(blocks[0], 48, 7)));
    pool->release(blocks[0]);
    EXPECT_FALSE(pool->release_chunks_if_unused()) << "a large block is still in use";
    pool->release(large);
    EXPECT_TRUE(pool->release_chunks_if_unused());

    // Emptied, the pool serves again.
    void* next = pool->allocate(48);
    ASSERT_NE(next, nullptr);
    pool->release(next);
    EXPECT_TRUE(pool->release_chunks_if_unused());
}

TEST(SmallBlocks, BlocksMadeOnOneThreadMayBeFreedOnAnother) {
    const auto pool = std::make_unique<SmallBlocks>();
    constexpr int thread_count = 8;
    constexpr int rounds = 5'000;
    // Each thread makes blocks, checks and frees its neighbour's from the round before, and leaves its own for them.
    std::vector<std::deque<Block>> handed(thread_count);
    std::vector<std::thread> threads;
    std::atomic<int> damaged = 0;
    std::atomic<int> arrived = 0;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            // Seeding with the thread's number repeats the same sizes in every run, though the
            // threads still interleave differently.
            std::mt19937 random(static_cast<unsigned>(t));
            std::deque<Block> own;
            for (int i = 0; i < rounds; ++i) {
                const std::size_t size = random() % 1'200;
                // The mark, 1 to 8, tells which thread made the block, so a write by another
                // thread shows as damage.
                own.push_back(fill(pool->allocate(size), size, static_cast<unsigned char>(t + 1)));
                // Each round adds a block and, past 64, about half the rounds free the oldest.
                // Roughly 64 + 4,936 / 2, or 2,500 blocks, are therefore left to hand over.
                if (own.size() > 64 && random() % 2 == 0) {
                    if (!intact(own.front())) ++damaged;
                    pool->release(own.front().bytes);
                    own.pop_front();
                }
            }
            // The deque must be in place before arrived is raised, because the neighbour reads it
            // without a lock as soon as the count reaches 8.
            handed[t] = std::move(own);
            ++arrived;
            while (arrived.load() < thread_count)
                std::this_thread::yield();
            // The modulo closes the ring: thread 7 takes the deque of thread 0. Each deque thus
            // has exactly one thread that frees its blocks.
            for (const Block& block : handed[(t + 1) % thread_count]) {
                if (!intact(block)) ++damaged;
                pool->release(block.bytes);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(damaged.load(), 0);
    EXPECT_TRUE(pool->release_chunks_if_unused());
}

TEST(SmallBlocks, ThreadsWithCachesOfTheirOwnMayFreeEachOthersBlocks) {
    const auto pool = std::make_unique<SmallBlocks>();
    constexpr int thread_count = 8;
    constexpr int rounds = 20'000;
    // Each thread frees, into its own cache, the blocks that its neighbour made, while making its own.
    std::vector<std::deque<Block>> handed(thread_count);
    std::vector<std::mutex> handing(thread_count);
    std::vector<std::thread> threads;
    std::atomic<int> damaged = 0;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            // The cache is used by this thread alone from attach to detach, while the pool behind
            // it is shared.
            SmallBlocks::Cache* const cache = pool->attach();
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = 0; i < rounds; ++i) {
                const std::size_t size = random() % 1'200;
                const Block made = fill(pool->allocate(cache, size), size, static_cast<unsigned char>(t + 1));
                std::optional<Block> taken;
                {
                    // The neighbour takes from this deque while it is being filled, hence the
                    // lock. The two locks are held one after the other, never together, so the
                    // ring of threads cannot deadlock.
                    const std::lock_guard hold(handing[t]);
                    handed[t].push_back(made);
                }
                {
                    std::deque<Block>& from = handed[(t + 1) % thread_count];
                    const std::lock_guard hold(handing[(t + 1) % thread_count]);
                    // Leaving 32 blocks behind gives them time to be damaged by other work before
                    // they are checked, and lets the two threads overlap.
                    if (from.size() > 32) {
                        taken = from.front();
                        from.pop_front();
                    }
                }
                // Checked and released outside the lock: once popped, the block belongs to this
                // thread alone.
                if (taken) {
                    if (!intact(*taken)) ++damaged;
                    pool->release(cache, taken->bytes);
                }
            }
            pool->detach(cache);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(damaged.load(), 0);
    EXPECT_EQ(pool->attached(), 0U);
    EXPECT_FALSE(pool->release_chunks_if_unused()) << "the last blocks made are still in use";
    // The threads and their caches are gone, so these blocks, though made through a cache, are
    // released straight to the pool.
    for (const std::deque<Block>& left : handed) {
        for (const Block& block : left) {
            EXPECT_TRUE(intact(block));
            pool->release(block.bytes);
        }
    }
    EXPECT_TRUE(pool->release_chunks_if_unused());
}

// What the pool has taken from its heap, chunks and caches, and not given back.
std::atomic<int> heap_blocks = 0;

// The functions capture nothing, so their count lives in a global. It is atomic because a pool may
// call its heap from several threads.
constexpr SmallBlocks::Heap counted_heap{
    [](std::size_t bytes) noexcept {
        ++heap_blocks;
        return std::malloc(bytes);
    },
    [](void* memory) noexcept {
        --heap_blocks;
        std::free(memory);
    },
};

TEST(SmallBlocks, StaysTheSameSizeWhenOneThreadFreesWhatAnotherMakes) {
    const auto pool = std::make_unique<SmallBlocks>(counted_heap);
    SmallBlocks::Cache* const maker = pool->attach();
    SmallBlocks::Cache* const freer = pool->attach();
    const auto round = [&] {
        std::vector<void*> blocks;
        // Sizes run from 8 to 207, which spreads the blocks over several size classes.
        for (int i = 0; i < 3'000; ++i)
            blocks.push_back(pool->allocate(maker, 8 + i % 200));
        for (void* block : blocks)
            pool->release(freer, block);
    };
    round();
    // The first round sets the measure, since the pool has to grow to serve it. Had freed blocks
    // stayed with freer, maker would need fresh chunks in the 300 rounds that follow and the count
    // would rise.
    const int after_one = heap_blocks.load();
    for (int i = 0; i < 300; ++i)
        round();
    EXPECT_EQ(heap_blocks.load(), after_one) << "the freeing cache kept what the making one needed again";
    pool->detach(maker);
    pool->detach(freer);
    EXPECT_TRUE(pool->release_chunks_if_unused());
    // Zero covers the caches' own memory as well as the chunks.
    EXPECT_EQ(heap_blocks.load(), 0);
}

TEST(SmallBlocks, ThreadsThatComeAndGoLeaveTheirBlocksAndCachesToTheNext) {
    const auto pool = std::make_unique<SmallBlocks>(counted_heap);
    const auto thread_that_churns = [&] {
        // Joined at once, so the threads live one after another and each can take over what the
        // last one left.
        std::thread([&] {
            SmallBlocks::Cache* const cache = pool->attach();
            std::vector<void*> blocks;
            for (int i = 0; i < 2'000; ++i)
                blocks.push_back(pool->allocate(cache, 24 + i % 500));
            for (void* block : blocks)
                pool->release(cache, block);
            // Detaching returns the blocks held in the cache and frees the cache itself for the
            // next attach. Without it, 100 more threads would add 100 caches to the count.
            pool->detach(cache);
        }).join();
    };
    thread_that_churns();
    const int after_one = heap_blocks.load();
    for (int i = 0; i < 100; ++i)
        thread_that_churns();
    EXPECT_EQ(heap_blocks.load(), after_one);
    EXPECT_TRUE(pool->release_chunks_if_unused());
    EXPECT_EQ(heap_blocks.load(), 0);
}

// A heap that gives until told to refuse, as one whose memory has run out.
std::atomic<bool> heap_refuses = false;

// Refusal applies to allocation alone, so memory can still be given back. A refused request does
// not reach counted_heap and is not counted.
constexpr SmallBlocks::Heap refusing_heap{
    [](std::size_t bytes) noexcept { return heap_refuses ? nullptr : counted_heap.allocate(bytes); },
    counted_heap.release,
};

// Memory that runs out while caches are attached must leave the pool counting every block it gave: were one missed,
// its chunk would go back to the heap with the block still live.
TEST(SmallBlocks, KeepsItsChunksWhileBlocksAreLiveAfterTheHeapRefused) {
    heap_refuses = false;
    const auto pool = std::make_unique<SmallBlocks>(refusing_heap);
    // Both caches are attached while the heap still gives, as a cache itself takes memory from it.
    SmallBlocks::Cache* const maker = pool->attach();
    SmallBlocks::Cache* const freer = pool->attach();
    std::vector<Block> blocks;
    blocks.push_back(fill(pool->allocate(maker, 64), 64, 1));
    heap_refuses = true;
    // What the chunks already taken hold, then nothing, on either cache.
    while (void* memory = pool->allocate(maker, 64))
        blocks.push_back(fill(memory, 64, static_cast<unsigned char>(blocks.size() % 200 + 1)));
    // The loop has used up what was free, so the other cache must find nothing either and report
    // it with null.
    EXPECT_EQ(pool->allocate(freer, 64), nullptr);
    const int chunks = heap_blocks.load();
    // These three go into freer's cache, not maker's. The pool's count must still come out right
    // when the caches are detached in the other order.
    for (int i = 0; i < 3; ++i) {
        pool->release(freer, blocks.back().bytes);
        blocks.pop_back();
    }
    pool->detach(freer);
    pool->detach(maker);
    heap_refuses = false;
    while (!blocks.empty()) {
        ASSERT_FALSE(pool->release_chunks_if_unused()) << blocks.size() << " blocks are still in use";
        // An unchanged count shows that the refused call gave back nothing at all, not even part
        // of the chunks.
        ASSERT_EQ(heap_blocks.load(), chunks);
        EXPECT_TRUE(intact(blocks.back()));
        pool->release(blocks.back().bytes);
        blocks.pop_back();
    }
    EXPECT_TRUE(pool->release_chunks_if_unused());
    EXPECT_EQ(heap_blocks.load(), 0);
}

// At unload nothing else runs, and the caches of threads that are still alive go back with the rest.
TEST(SmallBlocks, AnAttachedCacheKeepsTheChunksUntilEveryCacheIsDetached) {
    const auto pool = std::make_unique<SmallBlocks>(counted_heap);
    SmallBlocks::Cache* const cache = pool->attach();
    // This thread ends without detaching, so its cache stays attached with no thread behind it.
    // The join ensures that nothing is still using it when detach_all runs.
    std::thread([&] { pool->release(pool->allocate(pool->attach(), 100)); }).join();
    pool->release(cache, pool->allocate(cache, 40));
    // No caller holds a block here, but the attached caches may keep freed ones, which point into
    // the chunks.
    EXPECT_FALSE(pool->release_chunks_if_unused()) << "its blocks are the caches'";
    pool->detach_all();
    EXPECT_EQ(pool->attached(), 0U);
    EXPECT_TRUE(pool->release_chunks_if_unused());
    EXPECT_EQ(heap_blocks.load(), 0);
}

}  // namespace
}  // namespace dravik::addin
