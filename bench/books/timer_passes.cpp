/*
 * Measures the add-in's timer passes by driving the session's tick and reading the running
 * counters of its object state, and reports the cost of a pass. To follow an unheard change, it
 * runs passes singly with calculation held back, compares each with a cost at rest that the caller
 * measured beforehand, and then times the calculation released at the end.
 */
#include "bench/books/timer_passes.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>

namespace dravik::bench {

// The counters are never reset here, so the cost is their growth divided by the passes: 3,000
// formulas over 20 passes give 150. At least one pass is needed, since the count divides.
PassCost cost_of_passes(Session& session, int passes) {
    auto& state = session.excel().objects().state();
    const std::uint64_t calls = state.automation_calls;
    const std::uint64_t formulas = state.formulas_read;
    const std::uint64_t values = state.values_read;
    const auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < passes; ++pass)
        session.excel().tick();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return {elapsed.count() / passes, static_cast<double>(state.automation_calls - calls) / passes,
            static_cast<double>(state.formulas_read - formulas) / passes,
            static_cast<double>(state.values_read - values) / passes};
}

void report_pass(const std::string& what, const PassCost& cost, std::optional<double> target_ms) {
    report(what, cost.milliseconds, "ms", target_ms);
    report("  automation calls", cost.automation_calls, "calls");
    report("  formulas read", cost.formulas_read, "cells");
    report("  values read", cost.values_read, "cells");
}

namespace {

// A pass that makes a share of the moves that rows made checks nothing at rest, so it differs from one at rest. Passes
// at rest differ a little among themselves: a slice that spans two sheets makes a few calls more.
struct PassesCost {
    PassCost longest;
    int passes_following;
};

PassesCost cost_of_following(Session& session, int passes, const PassCost& at_rest) {
    // Manual mode is still on at return; report_following ends it.
    session.run("calculation manual");
    PassesCost cost{{0, 0, 0, 0}, 0};
    for (int pass = 0; pass < passes; ++pass) {
        const PassCost one = cost_of_passes(session, 1);
        // Keeps one pass whole, so its counts belong to its time.
        if (one.milliseconds > cost.longest.milliseconds) cost.longest = one;
        // Adds one when either test holds: with 10,000 formulas and 30 calls at rest, a pass of
        // 7,400 formulas or of 39 calls counts, and one of 12,500 and 38 does not.
        cost.passes_following += std::abs(one.formulas_read - at_rest.formulas_read) > 0.25 * at_rest.formulas_read ||
                                 one.automation_calls > at_rest.automation_calls + 8;
    }
    return cost;
}

}  // namespace

Following report_following(Session& session, const std::string& what, const PassCost& at_rest, int passes) {
    const PassesCost cost = cost_of_following(session, passes, at_rest);
    report_pass(what + ", the longest of the passes after it", cost.longest, 20);
    report(formatted("  passes of the {} after it that differ from one at rest", passes), cost.passes_following,
           "passes");
    const auto start = std::chrono::steady_clock::now();
    // Must come after the passes, whose marked cells have waited until now.
    session.run("calculation automatic");
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    report("  and Excel's calculation of what they marked", elapsed.count(), "ms");
    return {cost.longest, elapsed.count()};
}

}  // namespace dravik::bench
