/*
 * Finds a root by halving a bracket whose ends give values of opposite sign, until the value is
 * small enough or the halvings run out.
 */
#include "dravik/math/bisection.hpp"

#include <cmath>
#include <limits>

namespace dravik {

double bracket_midpoint(double a, double b) {
    // Halving before adding can lose the last bit of the tiniest numbers, so it is kept for ends
    // so large that their sum could overflow.
    constexpr double safe = std::numeric_limits<double>::max() / 2;
    return std::abs(a) <= safe && std::abs(b) <= safe ? (a + b) * 0.5 : a * 0.5 + b * 0.5;
}

Result<BisectionResult> bisection(const Bisection& settings, const std::function<Result<double>(double)>& objective) {
    const auto evaluate = [&](double trial) -> Result<double> {
        DRAVIK_TRY(const double value, objective(trial));
        if (std::isnan(value)) return fail::solver("Bisection objective is not a number at {}.", trial);
        return value;
    };

    double a = settings.lower;
    double b = settings.upper;
    DRAVIK_TRY(const double at_lower, evaluate(a));
    DRAVIK_TRY(const double at_upper, evaluate(b));
    if (std::signbit(at_lower) == std::signbit(at_upper))
        return fail::solver("Bisection requires a sign change over the bracket.");

    for (std::int64_t halvings = 0;; ++halvings) {
        const double middle = bracket_midpoint(a, b);
        DRAVIK_TRY(const double value, evaluate(middle));
        // The middle is evaluated even when `max_iterations` is zero, and the limit is reported
        // even if the value also meets the tolerance.
        const bool exhausted = halvings >= settings.max_iterations;
        // `a` only moves to points with the sign of `at_lower`, which therefore never needs
        // updating.
        if (exhausted || std::abs(value) < settings.tolerance) return BisectionResult{middle, value, exhausted};
        (std::signbit(value) == std::signbit(at_lower) ? a : b) = middle;
    }
}

}  // namespace dravik
