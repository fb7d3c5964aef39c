#pragma once

#include <chrono>
#include <cstdint>

#include "dravik/core/description.hpp"

namespace dravik::addin {

using EngineClock = std::chrono::steady_clock;

inline double milliseconds(EngineClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

/// Totals since the engine was opened or reset.
struct EngineMetrics {
    // Of dispatches. Each that is submitted is in the end either completed or canceled.
    std::uint64_t submitted = 0;
    std::uint64_t completed = 0;
    std::uint64_t canceled = 0;
    /// Commits that needed no dispatch.
    std::uint64_t reused = 0;

    // These four are as the last pulse left them.
    std::uint64_t definitions = 0;
    std::uint64_t subscriptions = 0;
    std::uint64_t workers = 0;
    std::uint64_t pending = 0;

    double queue_ms = 0;
    double native_ms = 0;
    // Of pulses.
    double commit_ms = 0;
    double max_dispatch_ms = 0;

    // By the workers, for the completed dispatches.
    std::uint64_t definitions_built = 0;
    std::uint64_t context_builds = 0;
    std::uint64_t curve_builds = 0;

    std::uint64_t worksheet_calls = 0;
    double worksheet_ms = 0;
    double caller_ms = 0;
    double subscription_ms = 0;

    // As the companion reports them.
    double delivery_ms = 0;
    std::uint64_t delivery_passes = 0;
    double max_delivery_ms = 0;

    void record_worksheet_call(EngineClock::duration whole, EngineClock::duration finding_caller);

    /// Ignores what is not finite.
    void record_delivery(double milliseconds);
};

constexpr auto describe(Type<EngineMetrics>) {
    using M = EngineMetrics;
    return strict_record("EngineMetrics", field("submitted", &M::submitted), field("completed", &M::completed),
                         field("canceled", &M::canceled), field("reused", &M::reused),
                         field("definitions", &M::definitions), field("subscriptions", &M::subscriptions),
                         field("workers", &M::workers), field("pending", &M::pending), field("queue_ms", &M::queue_ms),
                         field("native_ms", &M::native_ms), field("commit_ms", &M::commit_ms),
                         field("max_dispatch_ms", &M::max_dispatch_ms),
                         field("definitions_built", &M::definitions_built), field("context_builds", &M::context_builds),
                         field("curve_builds", &M::curve_builds), field("worksheet_calls", &M::worksheet_calls),
                         field("worksheet_ms", &M::worksheet_ms), field("caller_ms", &M::caller_ms),
                         field("subscription_ms", &M::subscription_ms), field("delivery_ms", &M::delivery_ms),
                         field("delivery_passes", &M::delivery_passes), field("max_delivery_ms", &M::max_delivery_ms));
}

}  // namespace dravik::addin
