#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "dravik/ad/number.hpp"
#include "dravik/ad/weight.hpp"
#include "dravik/core/result.hpp"
#include "dravik/math/interpolator.hpp"
#include "dravik/math/node_search.hpp"
#include "dravik/math/segment.hpp"

namespace dravik {

/// A function interpolated through fixed nodes, prepared for many lookups and for differentiation by its ordinates.
///
/// A value depends on at most four of the interpolant's *coefficients*: its ordinates, followed for a spline by its
/// curvatures. A spline's curvatures each depend on every ordinate, so derivatives are first summed by coefficient, and
/// `fold_onto_ordinates` then applies that dense step once for the whole sum.
class Interpolant {
public:
    /// `xs` must ascend and have one ordinate each. With a single node, every lookup fails.
    Interpolant(Interpolator method, std::vector<double> xs, std::vector<double> ys);

    Interpolator method() const { return method_; }
    std::span<const double> xs() const { return xs_; }
    std::span<const double> ys() const { return ys_; }

    std::size_t coefficient_count() const { return ys_.size() + curvatures_.size(); }

    /// Fails as `interpolate` does. When `weights` is given, the value's derivatives by coefficient are appended to it.
    // A curve reads nearly every discount factor here, within its nodes, where nothing can fail. That path is inlined
    // whole, down to the search: as calls, its steps cost nearly as much as the formula.
    [[gnu::always_inline]] Result<double> value_at(double x, bool enable_extrapolation,
                                                   std::vector<Weight>* weights = nullptr) const {
        if (xs_.size() >= 2 && x >= xs_.front() && x <= xs_.back()) [[likely]]
            return formula_at(x, weights);
        return value_outside(x, enable_extrapolation, weights);
    }

    /// Turns a derivative for each coefficient into the total derivative for each ordinate, in place, and returns the
    /// leading part that holds those.
    std::span<double> fold_onto_ordinates(std::span<double> derivatives) const;

private:
    /// Where `x` lies outside the nodes, or there are too few of them.
    Result<double> value_outside(double x, bool enable_extrapolation, std::vector<Weight>* weights) const;

    /// The method's formula, unchecked: between the nodes, or extrapolated beyond them.
    [[gnu::always_inline]] double formula_at(double x, std::vector<Weight>* weights) const {
        if (method_ == Interpolator::LogLinear) return log_linear_at(x, weights);
        if (method_ == Interpolator::Linear) return linear_at(x, weights);
        return spline_at(x, weights);
    }

    double linear_at(double x, std::vector<Weight>* weights) const;
    double spline_at(double x, std::vector<Weight>* weights) const;

    [[gnu::always_inline]] double log_linear_at(double x, std::vector<Weight>* weights) const {
        const Segment segment = segment_of(x);
        const double fraction = fraction_of(segment, xs(), x);
        const double value = ys_[segment.anchor] * exp(fraction * log_ratios_[segment.left]);
        if (weights) append_log_linear_weights(segment, fraction, value, *weights);
        return value;
    }

    void append_log_linear_weights(Segment segment, double fraction, double value, std::vector<Weight>& weights) const;

    [[gnu::always_inline]] Segment segment_of(double x) const {
        return segment_with(search_.count_below(xs_, x), xs_.size());
    }

    Interpolator method_;
    std::vector<double> xs_;
    std::vector<double> ys_;
    std::vector<double> log_ratios_;
    std::vector<double> curvatures_;
    NodeSearch search_;
};

}  // namespace dravik
