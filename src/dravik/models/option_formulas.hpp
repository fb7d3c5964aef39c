#pragma once

#include "dravik/ad/real.hpp"
#include "dravik/core/result.hpp"
#include "dravik/instruments/option_type.hpp"

// The value of one option on a forward, undiscounted. Times are in years, and volatilities per square root of a year.
// Each formula refuses an option that has expired or expires today: a time that is not positive.
namespace dravik {

/// A call. The strike and the volatility must be positive, and the forward not negative.
Result<double> black_price(double forward, double strike, double volatility, double time);

/// A call. The volatility must be positive; the strike and the forward may have any sign.
Result<double> bachelier_price(double forward, double strike, double volatility, double time);

/// The strike must be positive. With a forward or a volatility of zero the option has its intrinsic value.
Result<Real> black_option_price(OptionType type, const Real& forward, double strike, const Real& volatility,
                                double time);

/// Black's formula itself, unchecked, in terms of the standard deviation of the forward's logarithm at expiry.
Real black_formula(OptionType type, const Real& forward, const Real& strike, const Real& deviation);

}  // namespace dravik
