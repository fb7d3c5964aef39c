/*
 * Checks that a failure travels up through DRAVIK_TRY and DRAVIK_CHECK, and that during puts the
 * description of a step in front of the message it passes on.
 */
#include "dravik/core/result.hpp"

#include <gtest/gtest.h>

#include "dravik/core/enum_names.hpp"
#include "tests/support/results.hpp"

namespace dravik {

enum class Wing { Left, Right };
constexpr auto names_of(Wing) {
    return names("Left", "Right");
}

namespace {

Result<double> positive(double value) {
    if (value <= 0) return fail::solver("{} on the {} wing", value, Wing::Right);
    return value;
}

Result<double> sum_of_positives(double a, double b) {
    DRAVIK_TRY(const double first, during(positive(a), "reading term {}", 1));
    // Without during, a failure of b keeps its message as it is, so the second expectation below
    // has no step in front.
    DRAVIK_CHECK(positive(b));
    return first + b;
}

TEST(Result, AFailureReadsFromTheOutermostStepToItsCause) {
    EXPECT_EQ(must(sum_of_positives(1, 2)), 3);
    EXPECT_EQ(error_of(sum_of_positives(1, 0)), "Solver error: 0 on the Right wing");
    // The first term fails, so the zero in second place is not reported.
    EXPECT_EQ(error_of(during(sum_of_positives(-1e-7, 0), "adding")),
              "adding: reading term 1: Solver error: -0.0000001 on the Right wing");
    EXPECT_EQ(error_of(Result<>(fail::node_not_indexed(""))), "Node not indexed in tape");
}

}  // namespace
}  // namespace dravik
