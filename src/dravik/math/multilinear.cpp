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

    std::vector<std::size_t> order(nodes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::sort(order, {}, [&](std::size_t i) { return point_of(nodes[i]); });

    MultilinearGrid grid;
    for (const std::size_t position : order) {
        const Point point = point_of(nodes[position]);
        bool opens_slice = grid.leaves_.empty();
        for (std::size_t k = 0; k < point.size(); ++k) {
            Axis& axis = grid.axes_[k];
            if (opens_slice) axis.slice_starts.push_back(axis.coordinates.size());
            opens_slice = opens_slice || point[k] != axis.coordinates.back();
            if (opens_slice) axis.coordinates.push_back(point[k]);
        }
        if (!opens_slice) return std::nullopt;
        grid.leaves_.push_back({nodes[position].value, position});
    }
    for (Axis& axis : grid.axes_)
        axis.slice_starts.push_back(axis.coordinates.size());
    return grid;
}

template <std::size_t axis>
std::optional<double> MultilinearGrid::blend(const Query& query, std::size_t slice, double share,
                                             std::vector<Weight>* weights) const {
    if constexpr (axis == std::tuple_size_v<Point>) {
        if (weights) weights->push_back({leaves_[slice].position_given, share});
        return leaves_[slice].value;
    } else {
        const std::size_t start = axes_[axis].slice_starts[slice];
        const auto line =
            std::span(axes_[axis].coordinates).subspan(start, axes_[axis].slice_starts[slice + 1] - start);
        const auto within = [&](std::size_t i, double part) {
            return blend<axis + 1>(query, start + i, share * part, weights);
        };

        const double at = query.point[axis];
        const double tolerance = axis == 2 ? query.z_tolerance : 0.0;
        const std::size_t above = count_below(line, at - tolerance);
        if (above < line.size() && line[above] <= at + tolerance) return within(above, 1.0);
        if (above == 0 || above == line.size()) {
            if (!query.enable_extrapolation) return std::nullopt;
            return within(above == 0 ? 0 : above - 1, 1.0);
        }

        const double fraction = (at - line[above - 1]) / (line[above] - line[above - 1]);
        const std::optional<double> low = within(above - 1, 1.0 - fraction);
        const std::optional<double> high = within(above, fraction);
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
    return interpolate_trilinear(x, y, 0.0, nodes, enable_extrapolation);
}

std::optional<double> interpolate_trilinear(double x, double y, double z, std::span<const GridNode> nodes,
                                            bool enable_extrapolation) {
    const std::optional<MultilinearGrid> grid = MultilinearGrid::of(nodes);
    if (!grid) return std::nullopt;
    return grid->value_at({.point = {x, y, z}, .enable_extrapolation = enable_extrapolation});
}

}  // namespace dravik
