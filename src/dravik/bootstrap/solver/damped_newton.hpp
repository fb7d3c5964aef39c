#pragma once

#include <span>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/math/matrix.hpp"

namespace dravik {

/// As many equations as unknowns.
class EquationSystem {
public:
    virtual ~EquationSystem() = default;

    /// Moves the system to the point.
    virtual Result<std::vector<double>> residuals_at(std::span<const double> point) = 0;

    /// Where the system was last moved to: a row for each residual and a column for each unknown.
    virtual Matrix jacobian() const = 0;
};

struct NewtonPoint {
    std::vector<double> unknowns;
    std::vector<double> residuals;
};

inline constexpr int max_newton_iterations = 200;

/// Seeks positive unknowns at which every residual is below 1e-12, halving a step until it leaves the largest residual
/// no worse. Returns the last point reached, and leaves the system there. The caller must judge that point: it is the
/// start if a residual there is not finite, and it may be the last of `max_newton_iterations`.
Result<NewtonPoint> damped_newton(EquationSystem& system, std::vector<double> start);

}  // namespace dravik
