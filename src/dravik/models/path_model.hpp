#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/math/matrix.hpp"
#include "dravik/termstructures/piecewise_constant_volatility.hpp"
#include "dravik/termstructures/yield_term_structure.hpp"

namespace dravik {

/// Over one step a path's state, which starts at 0, becomes `persistence` x state + `deviation` x a standard normal
/// draw. The path then stands at state + `mean`.
struct PathStep {
    double persistence;
    double deviation;
    double mean;
};

/// A one-factor Gaussian model on a grid of times, reduced to what all its paths share.
struct PathModel {
    std::vector<PathStep> steps;
    /// When present, the steps are those of a price's logarithmic growth from this level, and paths show the price.
    std::optional<double> spot;
};

/// The curve's times at the ends of the steps, ascending. The first step starts at 0.
using GridTimes = std::span<const double>;

/// The short rate under the risk-neutral measure, by Euler steps at sigma's root mean square over each.
Result<PathModel> hull_white_paths(double alpha, const PiecewiseConstantVolatility& sigma,
                                   const YieldTermStructure& curve, GridTimes times);

/// The short rate under the LGM measure, with each step at the sigma of its start. No step may be empty.
Result<PathModel> lgm_paths(double lambda, const PiecewiseConstantVolatility& sigma, const YieldTermStructure& curve,
                            GridTimes times);

/// A price whose mean grows at the continuous rate `drift`.
PathModel brownian_motion_paths(double spot, double drift, const PiecewiseConstantVolatility& volatility,
                                GridTimes times);

/// One row for each path, drawn one after the other from the seed's `RandomStream`. Fails when a value is not finite.
Result<Matrix> simulate_paths(const PathModel& model, std::size_t path_count, std::uint64_t seed);

}  // namespace dravik
