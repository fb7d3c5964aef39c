#pragma once

#include "dravik/models/calibration_basket.hpp"
#include "dravik/termstructures/piecewise_constant_volatility.hpp"
#include "dravik/time/day_counter.hpp"

namespace dravik {

/// The forward volatilities between the basket's expiries, under which each of its options has its quoted total
/// variance. The volatilities must be Black's, the expiries distinct and, as no forward is known, the strikes absolute.
Result<PiecewiseConstantVolatility> black_term_volatility_bootstrap(const SelectedBasket& basket,
                                                                    DayCounter day_counter);

}  // namespace dravik
