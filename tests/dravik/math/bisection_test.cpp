/*
 * Runs the bisection solver on objectives with known roots. The tests cover convergence, the
 * result when iterations run out, and the errors for a bad bracket or objective.
 */
#include "dravik/math/bisection.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

TEST(Bisection, FindsARootFromEitherEnd) {
    const auto objective = [](double x) { return x * x - 2.0; };
    // The second bracket is given upside down and must work as well.
    for (const Bisection& settings : {Bisection{0, 2, 1e-12, 100}, Bisection{2, 0, 1e-12, 100}}) {
        const BisectionResult result = must(bisection(settings, objective));
        EXPECT_NEAR(result.root, std::sqrt(2.0), 1e-12);
        EXPECT_FALSE(result.max_iterations_reached);
    }
    // The ends add up to 2.7e308, more than a double can hold, so a midpoint taken as half their
    // sum would be infinite.
    EXPECT_NEAR(must(bisection({1e308, 1.7e308, 1e295, 100}, [](double x) { return x - 1.5e308; })).root, 1.5e308,
                1e295);
}

// With the root at 0.3, the midpoints go 0.5, 0.25, 0.375. A limit of zero or less still answers
// the first midpoint, and `value` is the objective at the root returned.
TEST(Bisection, FlagsTheLastMidpointWhenItRunsOut) {
    const struct {
        std::int64_t max_iterations;
        double root;
    } cases[] = {{-1, 0.5}, {0, 0.5}, {1, 0.25}, {2, 0.375}};
    for (const auto [max_iterations, root] : cases) {
        const BisectionResult result = must(bisection({0, 1, 1e-9, max_iterations}, [](double x) { return x - 0.3; }));
        EXPECT_EQ(result.root, root);
        EXPECT_EQ(result.value, root - 0.3);
        EXPECT_TRUE(result.max_iterations_reached);
    }
}

TEST(Bisection, FailsWithoutASignChangeOrANumber) {
    const Bisection settings{0, 1, 1e-9, 100};
    // The objective is zero at the lower end, which does not count as a sign change.
    EXPECT_EQ(error_of(bisection(settings, [](double x) { return x; })),
              "Solver error: Bisection requires a sign change over the bracket.");
    EXPECT_EQ(error_of(bisection(settings, [](double x) { return std::sqrt(x - 0.5); })),
              "Solver error: Bisection objective is not a number at 0.");
    // The ends are sound here; 0.25 is first met as the second midpoint.
    EXPECT_EQ(error_of(bisection(settings, [](double x) { return x == 0.25 ? std::nan("") : x - 0.3; })),
              "Solver error: Bisection objective is not a number at 0.25.");
    // An objective's own error comes back unchanged, without becoming a solver error.
    EXPECT_EQ(error_of(bisection(settings, [](double) -> Result<double> { return fail::not_found("curve"); })),
              "Not found error: curve");
}

}  // namespace
}  // namespace dravik
