#pragma once

#include <optional>
#include <string>

#include "bench/books/workbook_benchmark.hpp"

namespace dravik::bench {

/// What one pass of the add-in's timer costs Excel's main thread, with what it asks of the object model.
struct PassCost {
    double milliseconds;
    double automation_calls;
    double formulas_read;
    double values_read;
};

/// The average of that many passes.
PassCost cost_of_passes(Session& session, int passes);

void report_pass(const std::string& what, const PassCost& cost, std::optional<double> target_ms = std::nullopt);

/// What the passes after a change cost: the longest, and then Excel's calculation of all that they marked.
struct Following {
    PassCost longest;
    double calculation_ms;
};

/// Lets that many passes follow a change in manual mode, so that what they have Excel calculate waits, reports the
/// longest of them and how many ask clearly more or less of Excel than `at_rest` does, which is how many the change
/// takes to be followed, and then leaves manual mode and times the calculation of what they marked.
Following report_following(Session& session, const std::string& what, const PassCost& at_rest, int passes = 12);

}  // namespace dravik::bench
