#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

#include "dravik/ad/number.hpp"
#include "dravik/core/result.hpp"
#include "dravik/math/interpolator.hpp"

// What the one-dimensional interpolations share: the checks, the search and the straight line.
namespace dravik {

/// How many of the ascending, non-empty `xs` lie below `x`. It has no branch that depends on the data: a curve is read
/// at points that the processor cannot predict.
template <Number N>
std::size_t count_below(std::span<const N> xs, double x) {
    std::size_t base = 0;
    for (std::size_t size = xs.size(); size > 1; size -= size / 2)
        base += value_of(xs[base + size / 2]) < x ? size / 2 : 0;
    return base + (value_of(xs[base]) < x ? 1 : 0);
}

/// The two nodes between or beyond which a point lies. A point on a node belongs to the segment that ends there.
struct Segment {
    std::size_t left;
    /// The node from which the formula is measured: the left one, except beyond the last node.
    std::size_t anchor;

    std::size_t right() const { return left + 1; }
};

/// The segment of a point that `below` of the `node_count` nodes lie below. There must be at least two nodes.
inline Segment segment_with(std::size_t below, std::size_t node_count) {
    const std::size_t anchor = std::max<std::size_t>(below, 1) - 1;
    return {.left = std::min(anchor, node_count - 2), .anchor = anchor};
}

/// `xs` must hold at least two nodes.
template <Number N>
inline Segment segment_of(std::span<const N> xs, const N& x) {
    return segment_with(count_below(xs, value_of(x)), xs.size());
}

/// The distance from the anchor to `x`, in widths of the segment.
template <Number N>
N fraction_of(Segment segment, std::span<const N> xs, const N& x) {
    return (x - xs[segment.anchor]) / (xs[segment.right()] - xs[segment.left]);
}

template <Number N>
N line_value(Segment segment, std::span<const N> xs, std::span<const N> ys, const N& x) {
    const N rise = ys[segment.right()] - ys[segment.left];
    return rise * (x - xs[segment.anchor]) / (xs[segment.right()] - xs[segment.left]) + ys[segment.anchor];
}

Result<> check_node_counts(Interpolator method, std::size_t abscissae, std::size_t ordinates);

inline Result<> check_in_range(double x, double first, double last, bool enable_extrapolation) {
    if (x >= first && x <= last) return {};
    if (!enable_extrapolation)
        return fail::interpolation("Extrapolation is not enabled, and the provided value is outside the range.");
    if (std::isnan(x)) return fail::interpolation("The provided value is not a number.");
    return {};
}

}  // namespace dravik
