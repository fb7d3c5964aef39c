#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "dravik/ad/number.hpp"
#include "dravik/math/segment.hpp"

// The formulas of the natural cubic spline through at least two nodes. Its curvatures, the second derivatives at the
// nodes, are zero at both ends and solve a symmetric tridiagonal system in between.
namespace dravik {

/// Replaces the right-hand side of the curvatures' system, one entry per node, by its solution.
template <Number N>
void solve_spline_system(std::span<const N> xs, std::span<N> values) {
    const std::size_t last = xs.size() - 1;
    values[0] = values[last] = 0.0;
    std::vector<N> upper(last);
    for (std::size_t i = 1; i < last; ++i) {
        const N before = xs[i] - xs[i - 1];
        const N after = xs[i + 1] - xs[i];
        const N pivot = multiply_add<N>(before, -upper[i - 1], (before + after) * 2.0);
        upper[i] = after / pivot;
        values[i] = multiply_add<N>(before, -values[i - 1], values[i]) / pivot;
    }
    for (std::size_t i = last - 1; i > 0; --i)
        values[i] = multiply_add<N>(upper[i], -values[i + 1], values[i]);
}

template <Number N>
std::vector<N> spline_curvatures(std::span<const N> xs, std::span<const N> ys) {
    const auto slope = [&](std::size_t i) { return (ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]); };
    std::vector<N> curvatures(xs.size());
    for (std::size_t i = 1; i + 1 < xs.size(); ++i)
        curvatures[i] = (slope(i) - slope(i - 1)) * 6.0;
    solve_spline_system<N>(xs, curvatures);
    return curvatures;
}

/// What the ordinates and curvatures at the ends of a segment are multiplied by at one point.
template <Number N>
struct SplineBasis {
    N width;
    N left;
    N right;
    /// Each of these two counts width^2 / 6 times.
    N left_cubic;
    N right_cubic;

    SplineBasis(Segment segment, std::span<const N> xs, const N& x)
        : width(xs[segment.right()] - xs[segment.left]),
          left((xs[segment.right()] - x) / width),
          right((x - xs[segment.left]) / width),
          left_cubic(multiply_add<N>(left * left, left, -left)),
          right_cubic(multiply_add<N>(right * right, right, -right)) {}

    N value(Segment segment, std::span<const N> ys, std::span<const N> curvatures) const {
        const N line = multiply_add<N>(left, ys[segment.left], ys[segment.right()] * right);
        const N cubic =
            multiply_add<N>(left_cubic, curvatures[segment.left], right_cubic * curvatures[segment.right()]);
        return width * width * cubic / 6.0 + line;
    }
};

}  // namespace dravik
