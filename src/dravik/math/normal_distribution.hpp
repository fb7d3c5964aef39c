#pragma once

#include "dravik/ad/dual.hpp"

namespace dravik {

/// The standard normal distribution function, by Hart's (1968) approximation: within 5e-16 of the truth, and exactly 0
/// or 1 beyond 37 standard deviations.
double norm_cdf(double x);

double norm_pdf(double x);

/// Carries the derivatives of the approximation itself. Exists for `double` and `Fwd<Fwd<double>>`.
template <class T>
Dual<T> norm_cdf(const Dual<T>& x);

}  // namespace dravik
