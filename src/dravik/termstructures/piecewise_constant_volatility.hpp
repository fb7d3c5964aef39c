#pragma once

#include <span>
#include <utility>
#include <vector>

#include "dravik/core/result.hpp"

namespace dravik {

struct VolatilityStep {
    /// In years. The step holds from this time until the next step's.
    double time;
    double volatility;
};

/// A volatility as a function of time. The first step also holds before its time, and the last one for ever.
class PiecewiseConstantVolatility {
public:
    /// Fails unless there is a step and the times increase strictly.
    static Result<PiecewiseConstantVolatility> make(std::vector<VolatilityStep> steps);

    static PiecewiseConstantVolatility constant(double volatility) {
        return PiecewiseConstantVolatility({VolatilityStep{0.0, volatility}});
    }

    std::span<const VolatilityStep> steps() const { return steps_; }

    double volatility_at(double time) const;

private:
    explicit PiecewiseConstantVolatility(std::vector<VolatilityStep> steps) : steps_(std::move(steps)) {}

    std::vector<VolatilityStep> steps_;
};

}  // namespace dravik
