/*
 * Checks a schedule of volatility steps and finds the one in force by binary search, which relies
 * on the strictly increasing times that `make` enforces.
 */
#include "dravik/termstructures/piecewise_constant_volatility.hpp"

#include <algorithm>
#include <iterator>

namespace dravik {

Result<PiecewiseConstantVolatility> PiecewiseConstantVolatility::make(std::vector<VolatilityStep> steps) {
    if (steps.empty()) return fail::invalid_value("PiecewiseConstantVolatility: schedule cannot be empty");
    const auto out_of_order = [](VolatilityStep before, VolatilityStep after) { return !(before.time < after.time); };
    if (std::ranges::adjacent_find(steps, out_of_order) != steps.end())
        return fail::invalid_value("PiecewiseConstantVolatility: schedule times must be strictly increasing");
    return PiecewiseConstantVolatility(std::move(steps));
}

double PiecewiseConstantVolatility::volatility_at(double time) const {
    // The search skips the first step, so there is always one to step back to: with steps at 0 and
    // 1, time -1 gives the first and time 1 the second.
    const auto next = std::ranges::upper_bound(steps_.begin() + 1, steps_.end(), time, {}, &VolatilityStep::time);
    return std::prev(next)->volatility;
}

}  // namespace dravik
