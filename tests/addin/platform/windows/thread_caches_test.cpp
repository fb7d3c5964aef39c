/*
 * Sixteen threads allocate at the same time, and the count from attached_thread_caches is read
 * while they all still run and again once they have ended. The allocated counter holds the main
 * thread back until each has allocated, and finish holds the threads until the count has been
 * read.
 */
#include "addin/platform/windows/thread_caches.hpp"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace dravik::addin {
namespace {

TEST(ThreadCaches, EachThreadThatAllocatesKeepsOneUntilItEnds) {
    constexpr int thread_count = 16;
    const std::size_t before = attached_thread_caches();
    std::atomic<int> allocated = 0;
    std::atomic<bool> finish = false;
    std::vector<std::thread> threads;
    // Each frees some of what the one before it made, as xlAutoFree12 may on another thread.
    std::vector<std::unique_ptr<std::string>> made(thread_count);
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            made[t] = std::make_unique<std::string>(40, static_cast<char>('a' + t));
            ++allocated;
            while (!finish.load())
                std::this_thread::yield();
            // No slot is freed before finish is set, and by then each thread has filled its own,
            // so made[t - 1] is there to free.
            if (t > 0) made[t - 1].reset();
        });
    }
    while (allocated.load() < thread_count)
        std::this_thread::yield();
    EXPECT_EQ(attached_thread_caches(), before + thread_count);
    finish = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(attached_thread_caches(), before);
    EXPECT_EQ(*made.back(), std::string(40, static_cast<char>('a' + thread_count - 1)));
}

}  // namespace
}  // namespace dravik::addin
