/*
 * Evaluates one point from scratch: it checks the nodes and the range, finds the segment and
 * applies the method's formula. The spline solves for all its curvatures on each call. The
 * templates are defined here, so they can be linked only for the number types instantiated at the
 * end.
 */
#include "dravik/math/interpolation.hpp"

#include "dravik/ad/dual.hpp"
#include "dravik/ad/fwd.hpp"
#include "dravik/math/natural_spline.hpp"
#include "dravik/math/segment.hpp"

namespace dravik {
namespace {

template <Number N>
Result<Segment> locate(Interpolator method, const N& x, Numbers<N> xs, Numbers<N> ys, bool enable_extrapolation) {
    DRAVIK_CHECK(check_node_counts(method, xs.size(), ys.size()));
    // The range is judged on plain values, after the counts have shown that there are ends to
    // read.
    DRAVIK_CHECK(check_in_range(value_of(x), value_of(xs.front()), value_of(xs.back()), enable_extrapolation));
    return segment_of(xs, x);
}

}  // namespace

template <Number N>
Result<N> interpolate_linear(N x, Numbers<N> xs, Numbers<N> ys, bool enable_extrapolation) {
    DRAVIK_TRY(const Segment segment, locate(Interpolator::Linear, x, xs, ys, enable_extrapolation));
    return line_value(segment, xs, ys, x);
}

template <Number N>
Result<N> interpolate_log_linear(N x, Numbers<N> xs, Numbers<N> ys, bool enable_extrapolation) {
    DRAVIK_TRY(const Segment segment, locate(Interpolator::LogLinear, x, xs, ys, enable_extrapolation));
    // With ordinates 1 and 4, a fraction of 0.5 from the left gives 2 times 1, and -0.5 from the
    // right gives 0.5 times 4, the same 2.
    return pow(ys[segment.right()] / ys[segment.left], fraction_of(segment, xs, x)) * ys[segment.anchor];
}

template <Number N>
Result<N> interpolate_cubic_spline(N x, Numbers<N> xs, Numbers<N> ys, bool enable_extrapolation) {
    DRAVIK_TRY(const Segment segment, locate(Interpolator::CubicSpline, x, xs, ys, enable_extrapolation));
    // A natural spline through two nodes has no curvature at either, which leaves the straight
    // line.
    if (xs.size() == 2) return multiply_add<N>((ys[1] - ys[0]) / (xs[1] - xs[0]), x - xs[0], ys[0]);
    return SplineBasis<N>(segment, xs, x).value(segment, ys, spline_curvatures(xs, ys));
}

#define DRAVIK_INSTANTIATE(N)                                                   \
    template Result<N> interpolate_linear(N, Numbers<N>, Numbers<N>, bool);     \
    template Result<N> interpolate_log_linear(N, Numbers<N>, Numbers<N>, bool); \
    template Result<N> interpolate_cubic_spline(N, Numbers<N>, Numbers<N>, bool)

DRAVIK_INSTANTIATE(double);
DRAVIK_INSTANTIATE(Dual<double>);
DRAVIK_INSTANTIATE(Dual<Fwd<Fwd<double>>>);

}  // namespace dravik
