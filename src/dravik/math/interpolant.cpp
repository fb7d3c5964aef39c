/*
 * Prepares what a method needs from its nodes once, then evaluates the formula and, on request,
 * its derivatives by coefficient. Log-linear lookups use stored logarithms of ratios, and splines
 * use stored curvatures. Weights of a spline refer to curvatures by indices that follow those of
 * the ordinates, and `fold_onto_ordinates` later carries the summed curvature derivatives back to
 * the ordinates.
 */
#include "dravik/math/interpolant.hpp"

#include <utility>

#include "dravik/core/fault.hpp"
#include "dravik/math/natural_spline.hpp"
#include "dravik/math/segment.hpp"

namespace dravik {
namespace {

/// The right node's share in a blend of a segment's two nodes.
double right_share(Segment segment, double fraction) {
    // The fraction is measured from the anchor. With nodes at 0 and 10 and `x` at 7, it is 0.7
    // from the left node and -0.3 from the right, and the share is 0.7 either way.
    return segment.anchor == segment.left ? fraction : 1.0 + fraction;
}

}  // namespace

Interpolant::Interpolant(Interpolator method, std::vector<double> xs, std::vector<double> ys)
    : method_(method), xs_(std::move(xs)), ys_(std::move(ys)), search_(xs_) {
    ensure(xs_.size() == ys_.size(), "an interpolant has one ordinate for each abscissa");
    // One node makes no segment, so nothing is prepared and `value_at` turns to `value_outside`.
    if (xs_.size() < 2) return;
    if (method == Interpolator::CubicSpline) curvatures_ = spline_curvatures<double>(xs_, ys_);
    if (method == Interpolator::LogLinear) {
        log_ratios_.resize(ys_.size() - 1);
        for (std::size_t i = 0; i < log_ratios_.size(); ++i)
            log_ratios_[i] = ln(ys_[i + 1] / ys_[i]);
    }
}

Result<double> Interpolant::value_outside(double x, bool enable_extrapolation, std::vector<Weight>* weights) const {
    // The count comes first, since `front` and `back` need a node to read.
    if (xs_.size() < 2) DRAVIK_CHECK(check_node_counts(method_, xs_.size(), ys_.size()));
    DRAVIK_CHECK(check_in_range(x, xs_.front(), xs_.back(), enable_extrapolation));
    return formula_at(x, weights);
}

double Interpolant::linear_at(double x, std::vector<Weight>* weights) const {
    const Segment segment = segment_of(x);
    if (weights) {
        const double share = right_share(segment, fraction_of(segment, xs(), x));
        weights->push_back({segment.left, 1.0 - share});
        weights->push_back({segment.right(), share});
    }
    return line_value(segment, xs(), ys(), x);
}

void Interpolant::append_log_linear_weights(Segment segment, double fraction, double value,
                                            std::vector<Weight>& weights) const {
    const double share = right_share(segment, fraction);
    // The value is a product of powers of the two ordinates, so each derivative is share times
    // value over ordinate. Halfway between ordinates 1 and 4 the value is 2 and the weights are 1
    // and 0.25.
    weights.push_back({segment.left, (1.0 - share) * value / ys_[segment.left]});
    weights.push_back({segment.right(), share * value / ys_[segment.right()]});
}

double Interpolant::spline_at(double x, std::vector<Weight>* weights) const {
    const Segment segment = segment_of(x);
    const SplineBasis<double> basis(segment, xs_, x);
    if (weights) {
        const double scale = basis.width * basis.width / 6.0;
        weights->push_back({segment.left, basis.left});
        weights->push_back({segment.right(), basis.right});
        weights->push_back({ys_.size() + segment.left, basis.left_cubic * scale});
        weights->push_back({ys_.size() + segment.right(), basis.right_cubic * scale});
    }
    return basis.value(segment, ys_, curvatures_);
}

std::span<double> Interpolant::fold_onto_ordinates(std::span<double> derivatives) const {
    ensure(derivatives.size() == coefficient_count(), "there is one derivative for each coefficient");
    const std::span<double> by_ordinate = derivatives.first(ys_.size());
    if (curvatures_.empty()) return by_ordinate;

    // The curvatures' system is symmetric, so solving it is also the way back through it.
    const std::span<double> by_equation = derivatives.subspan(ys_.size());
    // The solve overwrites the curvature part of the caller's list.
    solve_spline_system<double>(xs_, by_equation);
    for (std::size_t i = 0; i + 1 < xs_.size(); ++i) {
        // The rise over a segment enters its left node's equation with a plus and its right node's
        // with a minus, each times 6 over the width. With 2 and 0.5 by equation and a width of 3
        // this gives 3, taken from the left ordinate and added to the right.
        const double by_rise = 6.0 * (by_equation[i] - by_equation[i + 1]) / (xs_[i + 1] - xs_[i]);
        by_ordinate[i] -= by_rise;
        by_ordinate[i + 1] += by_rise;
    }
    return by_ordinate;
}

}  // namespace dravik
