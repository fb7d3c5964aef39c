/*
 * Runs the damped Newton solver on one equation in one unknown that records each point at which
 * its residual is asked for, so that the path can be checked as well as the answer.
 */
#include "dravik/bootstrap/solver/damped_newton.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

class OneEquation final : public EquationSystem {
public:
    using Function = double (*)(double);

    OneEquation(Function residual, Function slope) : residual_(residual), slope_(slope) {}

    Result<std::vector<double>> residuals_at(std::span<const double> point) override {
        visited.push_back(point[0]);
        return std::vector{residual_(point[0])};
    }

    Matrix jacobian() const override {
        Matrix matrix(1, 1);
        // Uses the point of the latest residual call, so residuals_at must have run at least once.
        matrix(0, 0) = slope_(visited.back());
        return matrix;
    }

    std::vector<double> visited;

private:
    Function residual_;
    Function slope_;
};

TEST(DampedNewton, HalvesAStepThatLeavesThePositiveNumbersOrMeetsANaN) {
    // From 8 the full step goes to -4, its half to 2 and its quarter to 5.
    OneEquation equation([](double x) { return x < 3.0 ? std::numeric_limits<double>::quiet_NaN() : x - 5.0; },
                         [](double) { return 0.25; });
    EXPECT_EQ(must(damped_newton(equation, {8.0})).unknowns, std::vector{5.0});
    // -4 is missing because its sign rules it out before any residual is computed, while 2 is
    // visited and refused for its NaN.
    EXPECT_EQ(equation.visited, (std::vector{8.0, 2.0, 5.0}));
}

TEST(DampedNewton, StopsAtTheIterationLimitWithWhatIsLeft) {
    OneEquation equation([](double x) { return x - 1.0; }, [](double) { return 100.0; });
    // The stated slope is 100 times the true one, so each step removes a hundredth of the
    // residual: 1, 0.99, 0.9801 and so on.
    EXPECT_NEAR(must(damped_newton(equation, {2.0})).residuals[0], std::pow(0.99, max_newton_iterations), 1e-12);
}

}  // namespace
}  // namespace dravik
