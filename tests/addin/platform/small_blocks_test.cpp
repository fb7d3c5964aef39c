#include "addin/platform/small_blocks.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace dravik::addin {
namespace {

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

bool intact(const Block& block) {
    return std::all_of(block.bytes, block.bytes + block.size, [&](unsigned char b) { return b == block.mark; });
}

TEST(SmallBlocks, GivesAlignedBlocksThatDoNotOverlapAtEverySizeAndAlignment) {
    const auto pool = std::make_unique<SmallBlocks>();
    const std::size_t sizes[] = {0, 1, 8, 15, 16, 17, 100, 1008, 1023, 1024, 1025, 4096, 100'000};
    const std::size_t alignments[] = {1, 8, 16, 32, 64, 4096};
    std::vector<Block> blocks;
    unsigned char mark = 1;
    for (int round = 0; round < 3; ++round) {
        for (const std::size_t size : sizes) {
            for (const std::size_t alignment : alignments) {
                void* memory = pool->allocate(size, alignment);
                ASSERT_NE(memory, nullptr);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % std::max(alignment, SmallBlocks::granule), 0U)
                    << size << " bytes aligned to " << alignment;
                blocks.push_back(fill(memory, size, mark++));
            }
        }
    }
    for (const Block& block : blocks)
        EXPECT_TRUE(intact(block)) << block.size << " bytes";
    for (const Block& block : blocks)
        pool->release(block.bytes);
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
    std::sort(before.begin(), before.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, before);

    void* large = pool->allocate(5'000);
    for (std::size_t i = 1; i < blocks.size(); ++i)
        pool->release(blocks[i]);
    EXPECT_FALSE(pool->release_chunks_if_unused()) << "one small block is still in use";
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
            std::mt19937 random(static_cast<unsigned>(t));
            std::deque<Block> own;
            for (int i = 0; i < rounds; ++i) {
                const std::size_t size = random() % 1'200;
                own.push_back(fill(pool->allocate(size), size, static_cast<unsigned char>(t + 1)));
                if (own.size() > 64 && random() % 2 == 0) {
                    if (!intact(own.front())) ++damaged;
                    pool->release(own.front().bytes);
                    own.pop_front();
                }
            }
            handed[t] = std::move(own);
            ++arrived;
            while (arrived.load() < thread_count)
                std::this_thread::yield();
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

}  // namespace
}  // namespace dravik::addin
