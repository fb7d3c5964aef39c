#pragma once

#include <span>

#include "dravik/ad/real.hpp"
#include "dravik/models/hull_white_calibration.hpp"
#include "dravik/termstructures/piecewise_constant_volatility.hpp"
#include "dravik/termstructures/volatility_view.hpp"

// One Hull-White model for a whole basket. A member's price depends on sigma only through the short rate's variance at
// its expiry, so a sigma that steps at each expiry can give every member the variance that its own fit found.
namespace dravik {

/// In order of expiry, and not empty.
using CalibrationRows = std::span<const HullWhiteCalibrationRow>;

bool has_distinct_expiries(CalibrationRows rows);

/// Of members that expire together the last counts. Fails where a step would need a negative variance.
Result<PiecewiseConstantVolatility> sigma_schedule(double alpha, CalibrationRows rows);

/// The short rate's variance at that time under `sigma_schedule`, as a function of the volatilities that the rows were
/// fitted to. Fails unless their expiries are distinct.
Result<Real> calibrated_variance(double alpha, CalibrationRows rows, const VolatilityView& volatilities, double time);

}  // namespace dravik
