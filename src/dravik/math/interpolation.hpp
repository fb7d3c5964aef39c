#pragma once

#include <span>
#include <type_traits>

#include "dravik/ad/number.hpp"
#include "dravik/core/result.hpp"
#include "dravik/math/interpolator.hpp"

// Interpolation at a single point, for `double`, `Dual<double>` and `Dual<Fwd<Fwd<double>>>`. To look up many points of
// the same nodes, prepare an `Interpolant`.
//
// `xs` must increase strictly. Extrapolation continues the formula of the nearest segment. Fewer than two nodes, lists
// of unequal length, an `x` that is not a number and one out of range without extrapolation fail `Interpolation`.
namespace dravik {

/// Left out of deduction, so that any contiguous list converts to it.
template <class N>
using Numbers = std::span<const std::type_identity_t<N>>;

template <Number N>
Result<N> interpolate_linear(N x, Numbers<N> xs, Numbers<N> ys, bool enable_extrapolation);

/// Linear in ln y. Not a number between ordinates that are zero or of opposite signs.
template <Number N>
Result<N> interpolate_log_linear(N x, Numbers<N> xs, Numbers<N> ys, bool enable_extrapolation);

/// The natural spline: its second derivative is zero at both ends.
template <Number N>
Result<N> interpolate_cubic_spline(N x, Numbers<N> xs, Numbers<N> ys, bool enable_extrapolation);

template <Number N>
Result<N> interpolate(Interpolator method, N x, Numbers<N> xs, Numbers<N> ys, bool enable_extrapolation) {
    if (method == Interpolator::Linear) return interpolate_linear(x, xs, ys, enable_extrapolation);
    if (method == Interpolator::LogLinear) return interpolate_log_linear(x, xs, ys, enable_extrapolation);
    return interpolate_cubic_spline(x, xs, ys, enable_extrapolation);
}

}  // namespace dravik
