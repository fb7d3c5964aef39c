#include "addin/xl/callback.hpp"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "host/excel.hpp"
#include "host/hosting/violations.hpp"

namespace dravik::addin {
namespace {

using host::Callbacks;

// Excel enters the add-in on several threads at once for its thread-safe functions: an entry that begins on one
// thread must not let another thread's aborted entry call Excel again.
TEST(ExcelEntry, AnAbortHoldsForItsOwnThreadWhileAnotherEnters) {
    host::Excel excel;
    int reached = 0;
    excel.callbacks().intercept = [&](int, Callbacks::Operands) {
        ++reached;
        return std::optional(xlretAbort);
    };
    const Callbacks::Scope scope(excel.callbacks(), {Callbacks::Context::Kind::Command});
    const Callbacks::Entry host_entry;
    const ExcelEntry entry;
    EXPECT_EQ(ExcelCall(xlGetName).return_code(), xlretAbort);

    std::atomic<bool> entered = false;
    std::atomic<bool> leave = false;
    std::thread other([&] {
        const ExcelEntry other_entry;
        entered = true;
        while (!leave.load())
            std::this_thread::yield();
    });
    while (!entered.load())
        std::this_thread::yield();
    EXPECT_EQ(ExcelCall(xlGetName).return_code(), xlretAbort);
    leave = true;
    other.join();
    EXPECT_EQ(ExcelCall(xlGetName).return_code(), xlretAbort);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(host::take_violations(), std::vector<std::string>{});
}

}  // namespace
}  // namespace dravik::addin
