#pragma once

#include <cmath>

namespace dravik {

/// (1 - exp(-speed time)) / speed, for a speed of any sign or none. At the speed of mean reversion it is the
/// Hull-White B: a zero-coupon bond's duration to the short rate.
inline double decayed_time(double speed, double time) {
    const double exponent = speed * time;
    return std::abs(exponent) < 1e-17 ? time : -std::expm1(-exponent) / speed;
}

/// The variance that a mean-reverting state gathers in that time under a volatility of 1.
inline double unit_variance(double alpha, double time) {
    return decayed_time(2.0 * alpha, time);
}

/// The share of its variance that such a state keeps over that time.
inline double variance_retained(double alpha, double time) {
    return std::exp(-2.0 * alpha * time);
}

}  // namespace dravik
