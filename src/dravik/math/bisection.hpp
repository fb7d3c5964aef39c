#pragma once

#include <cstdint>
#include <functional>

#include "dravik/core/result.hpp"

namespace dravik {

struct Bisection {
    /// The ends of the bracket, in either order.
    double lower;
    double upper;
    /// On the objective's magnitude, not on the bracket's width.
    double tolerance;
    std::int64_t max_iterations;
};

struct BisectionResult {
    double root;
    /// The objective at the root.
    double value;
    /// The root is only the middle of the last bracket: the caller decides whether `value` is small enough.
    bool max_iterations_reached;
};

/// Fails `Solver` when the ends have the same sign (+0 is positive) or the objective is not a number. A failure of the
/// objective is returned unchanged.
Result<BisectionResult> bisection(const Bisection& settings, const std::function<Result<double>(double)>& objective);

/// The middle of two numbers whose sum may overflow.
double bracket_midpoint(double a, double b);

}  // namespace dravik
