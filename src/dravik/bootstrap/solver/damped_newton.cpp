/*
 * Solves a square system by Newton steps that are shortened until they do no harm. Each step needs
 * the Jacobian at the current point, and the system only knows the point it was last moved to.
 * This holds because an accepted trial is the last one evaluated.
 */
#include "dravik/bootstrap/solver/damped_newton.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "dravik/math/lu_solve.hpp"

namespace dravik {
namespace {

constexpr double tolerance = 1e-12;
// The shortest step tried is 1/2048 of the full one.
constexpr int max_trials = 12;

/// Infinite when any residual is not a number.
double largest_magnitude(std::span<const double> residuals) {
    double largest = 0.0;
    for (const double residual : residuals)
        largest =
            std::isnan(residual) ? std::numeric_limits<double>::infinity() : std::max(largest, std::abs(residual));
    return largest;
}

Result<NewtonPoint> damped_step(EquationSystem& system, const NewtonPoint& from) {
    DRAVIK_TRY(const std::vector<double> step, lu_solve(system.jacobian(), from.residuals));
    NewtonPoint trial{.unknowns = from.unknowns};
    for (int halvings = 0; halvings < max_trials; ++halvings) {
        const double scale = std::ldexp(1.0, -halvings);
        for (std::size_t i = 0; i < step.size(); ++i)
            trial.unknowns[i] = from.unknowns[i] - scale * step[i];
        // Skipped before the system sees it, yet it uses up a trial: from 0.5 with a step of 0.8,
        // -0.3 is rejected and 0.1 comes next.
        if (!std::ranges::all_of(trial.unknowns, [](double x) { return std::isfinite(x) && x > 0.0; })) continue;
        DRAVIK_TRY(trial.residuals, system.residuals_at(trial.unknowns));
        if (largest_magnitude(trial.residuals) <= largest_magnitude(from.residuals)) return trial;
    }
    return fail::solver("Vector Newton step failed to improve residual");
}

}  // namespace

Result<NewtonPoint> damped_newton(EquationSystem& system, std::vector<double> start) {
    NewtonPoint point{.unknowns = std::move(start)};
    DRAVIK_TRY(point.residuals, system.residuals_at(point.unknowns));
    for (int iteration = 0; iteration < max_newton_iterations; ++iteration) {
        const double norm = largest_magnitude(point.residuals);
        // Tested before stepping, so a start that already fits is returned unchanged.
        if (norm < tolerance || std::isinf(norm)) break;
        DRAVIK_TRY(NewtonPoint next, damped_step(system, point));
        // A step that is lost in rounding would be repeated by every remaining iteration.
        if (next.unknowns == point.unknowns) break;
        point = std::move(next);
    }
    return point;
}

}  // namespace dravik
