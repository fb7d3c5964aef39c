/*
 * Checks how many workers are chosen, in which order queued work is taken, and how results pass
 * through a channel of limited room.
 */
#include <future>

#include <gtest/gtest.h>

#include "addin/engine/workers/worker_pool.hpp"

namespace dravik::addin {
namespace {

TEST(WorkerCount, IsTheSettingWithinLimitsOrElseTheProcessorsUpToEight) {
    for (const auto& [setting, count] : {std::pair{"4", 4u}, {"0", 1u}, {"64", 32u}, {"+3", 3u}})
        EXPECT_EQ(worker_count(setting, 12), count) << setting;
    // None of these counts as a setting, not even 2 to the 64th, so the 12 processors decide and
    // are cut to 8.
    for (const char* setting : {" 3", "-3", "-0", "+", "three", "", "18446744073709551616"})
        EXPECT_EQ(worker_count(setting, 12), 8u) << setting;
    EXPECT_EQ(worker_count(std::nullopt, 0), 1u);
}

TEST(WorkerQueue, LetsPriorityJobsOvertakeSevenTimesAndReleasesAlways) {
    WorkerQueue queue;
    for (std::uint64_t dispatch = 1; dispatch <= 11; ++dispatch)
        queue.push(EngineJob{.dispatch = dispatch, .priority = dispatch > 1});
    queue.withdraw(4);
    queue.push(WorkbookRelease{7});
    // Eleven jobs less the withdrawn one make ten; the release takes up no room.
    EXPECT_EQ(queue.room(), WorkerQueue::capacity - 10);

    EXPECT_TRUE(std::holds_alternative<WorkbookRelease>(*queue.take()));
    for (const std::uint64_t dispatch : {2, 3, 5, 6, 7, 8, 9, 1, 10})
        EXPECT_EQ(std::get<EngineJob>(*queue.take()).dispatch, dispatch);
    // Job 11 is still queued here, yet a closed queue hands out nothing more.
    queue.close();
    EXPECT_FALSE(queue.take());
}

TEST(ResultChannel, MakesASenderWaitForRoomAndLosesNothing) {
    ResultChannel channel;
    const auto send = [&](std::uint64_t first, std::uint64_t end) {
        for (std::uint64_t dispatch = first; dispatch < end; ++dispatch)
            channel.send({.dispatch = dispatch});
    };
    send(0, ResultChannel::capacity);
    auto sender = std::async(std::launch::async, send, ResultChannel::capacity, 3 * ResultChannel::capacity);
    for (std::uint64_t expected = 0; expected < ResultChannel::capacity + 100;)
        if (const auto result = channel.try_receive()) {
            EXPECT_EQ(result->dispatch, expected++);
        }
    // The sender has more to send than was received and may be waiting for room. Closing has to
    // let it go, or get() would not return.
    channel.close();
    sender.get();
}

}  // namespace
}  // namespace dravik::addin
