/*
 * Builds a three-level tree of coordinates from scattered nodes and interpolates in it by
 * recursion. `of` sorts the nodes by x, then y, then z, and appends them to the axes. `value_at`
 * enters the single slice of the first axis, and `blend` descends from there into one or two
 * children per axis until it reaches leaves. The share handed down is the product of the fractions
 * on the way, so at a leaf it is the derivative of the result by that node's value.
 */
#include "dravik/math/multilinear.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "dravik/math/segment.hpp"

namespace dravik {
namespace {

using Point = std::array<double, 3>;

Point point_of(const GridNode& node) {
    return {node.x, node.y, node.z};
}

bool is_finite(const Point& point) {
    return std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]);
}

}  // namespace

std::optional<MultilinearGrid> MultilinearGrid::of(std::span<const GridNode> nodes) {
    const auto is_usable = [](const GridNode& node) { return is_finite(point_of(node)) && std::isfinite(node.value); };
    if (nodes.empty() || !std::ranges::all_of(nodes, is_usable)) return std::nullopt;

    // Positions are sorted instead of nodes, so that each leaf can remember the index its weight
    // must be reported under.
    std::vector<std::size_t> order(nodes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::sort(order, {}, [&](std::size_t i) { return point_of(nodes[i]); });

    MultilinearGrid grid;
    for (const std::size_t position : order) {
        const Point point = point_of(nodes[position]);
        // Once one coordinate differs from the previous node's, each deeper axis starts a new
        // slice. The points (0, 0, 0), (0, 1, 0), (1, 0, 0) give xs {0, 1} and ys {0, 1, 0}, with
        // y slices starting at 0 and 2.
        bool opens_slice = grid.leaves_.empty();
        for (std::size_t k = 0; k < point.size(); ++k) {
            Axis& axis = grid.axes_[k];
            if (opens_slice) axis.slice_starts.push_back(axis.coordinates.size());
            opens_slice = opens_slice || point[k] != axis.coordinates.back();
            if (opens_slice) axis.coordinates.push_back(point[k]);
        }
        // No axis differed, so this node repeats the point before it; sorting has made equal
        // points neighbours.
        if (!opens_slice) return std::nullopt;
        grid.leaves_.push_back({nodes[position].value, position});
    }
    for (Axis& axis : grid.axes_) {
        // The closing bound lets the last slice end at `slice_starts[s + 1]` like the others.
        axis.slice_starts.push_back(axis.coordinates.size());
        for (std::size_t s = 0; s + 1 < axis.slice_starts.size(); ++s)
            axis.searches.emplace_back(slice_of(axis, s));
    }
    return grid;
}

std::span<const double> MultilinearGrid::slice_of(const Axis& axis, std::size_t slice) {
    const std::size_t start = axis.slice_starts[slice];
    return std::span(axis.coordinates).subspan(start, axis.slice_starts[slice + 1] - start);
}

template <std::size_t axis>
std::optional<double> MultilinearGrid::blend(const Query& query, std::size_t slice, double share,
                                             std::vector<Weight>* weights) const {
    if constexpr (axis == std::tuple_size_v<Point>) {
        // One leaf was pushed for each z coordinate, so the slice index reached here is the leaf's
        // own index.
        if (weights) weights->push_back({leaves_[slice].position_given, share});
        return leaves_[slice].value;
    } else {
        const std::size_t start = axes_[axis].slice_starts[slice];
        const std::span<const double> line = slice_of(axes_[axis], slice);
        const double at = query.point[axis];
        const double tolerance = axis == 2 ? query.z_tolerance : 0.0;
        const std::size_t above = axes_[axis].searches[slice].count_below(line, at - tolerance);
        const bool is_on_node = above < line.size() && line[above] <= at + tolerance;
        // On a node or beyond an end only one child is visited, so a neighbour whose slice does
        // not cover the point cannot spoil the result.
        if (is_on_node || above == 0 || above == line.size()) {
            if (!is_on_node && !query.enable_extrapolation) return std::nullopt;
            const std::size_t nearest = is_on_node || above == 0 ? above : above - 1;
            return blend<axis + 1>(query, start + nearest, share, weights);
        }

        // On the line {1, 2, 4}, a point at 2.5 has two nodes below it and a fraction of 0.25, so
        // the shares split 0.75 to 0.25.
        const double fraction = (at - line[above - 1]) / (line[above] - line[above - 1]);
        const std::optional<double> low = blend<axis + 1>(query, start + above - 1, share * (1.0 - fraction), weights);
        const std::optional<double> high = blend<axis + 1>(query, start + above, share * fraction, weights);
        if (!low || !high) return std::nullopt;
        return std::fma(*high - *low, fraction, *low);
    }
}

std::optional<double> MultilinearGrid::value_at(const Query& query, std::vector<Weight>* weights) const {
    if (!is_finite(query.point)) return std::nullopt;
    return blend<0>(query, 0, 1.0, weights);
}

std::optional<double> interpolate_bilinear(double x, double y, std::span<const GridNode> nodes,
                                           bool enable_extrapolation) {
    // Nodes at z = 0 are hit exactly by this query, so the z axis adds no blending.
    return interpolate_trilinear(x, y, 0.0, nodes, enable_extrapolation);
}

std::optional<double> interpolate_trilinear(double x, double y, double z, std::span<const GridNode> nodes,
                                            bool enable_extrapolation) {
    const std::optional<MultilinearGrid> grid = MultilinearGrid::of(nodes);
    if (!grid) return std::nullopt;
    return grid->value_at({.point = {x, y, z}, .enable_extrapolation = enable_extrapolation});
}

}  // namespace dravik
