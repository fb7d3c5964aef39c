#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "dravik/ad/weight.hpp"
#include "dravik/core/result.hpp"
#include "dravik/math/interpolator.hpp"
#include "dravik/math/node_search.hpp"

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
    Result<double> value_at(double x, bool enable_extrapolation, std::vector<Weight>* weights = nullptr) const;

    /// Turns a derivative for each coefficient into the total derivative for each ordinate, in place, and returns the
    /// leading part that holds those.
    std::span<double> fold_onto_ordinates(std::span<double> derivatives) const;

private:
    double linear_at(double x, std::vector<Weight>* weights) const;
    double log_linear_at(double x, std::vector<Weight>* weights) const;
    double spline_at(double x, std::vector<Weight>* weights) const;
    Segment segment_of(double x) const { return segment_with(search_.count_below(xs_, x), xs_.size()); }

    Interpolator method_;
    std::vector<double> xs_;
    std::vector<double> ys_;
    std::vector<double> log_ratios_;
    std::vector<double> curvatures_;
    NodeSearch search_;
};

}  // namespace dravik
