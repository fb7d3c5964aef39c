#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "dravik/ad/weight.hpp"
#include "dravik/math/node_search.hpp"

namespace dravik {

/// A two-dimensional grid leaves z at 0.
struct GridNode {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double value = 0.0;
};

/// Multilinear interpolation between nodes that need not fill a rectangle: each x has its own ys, and each (x, y) its
/// own zs. Extrapolation is flat, on every axis of every slice.
class MultilinearGrid {
public:
    struct Query {
        std::array<double, 3> point;
        bool enable_extrapolation = false;
        /// A z this close to a node's is read as that node's.
        double z_tolerance = 0.0;
    };

    /// Nothing when there are no nodes, when a coordinate or value is not finite, or when two nodes share a point.
    static std::optional<MultilinearGrid> of(std::span<const GridNode> nodes);

    /// Nothing for a point that is not finite or, without extrapolation, lies outside a slice that it needs. When
    /// `weights` is given, the value's derivatives are appended to it, indexed as the nodes were given to `of`.
    std::optional<double> value_at(const Query& query, std::vector<Weight>* weights = nullptr) const;

private:
    /// One level of the tree of coordinates. Slice s holds the coordinates from `slice_starts[s]` to before
    /// `slice_starts[s + 1]`, and coordinate i leads to slice i of the next axis or, from the last, to node i.
    struct Axis {
        std::vector<double> coordinates;
        std::vector<std::size_t> slice_starts;
        /// One for each slice, over its coordinates.
        std::vector<NodeSearch> searches;
    };

    struct Leaf {
        double value;
        std::size_t position_given;
    };

    MultilinearGrid() = default;

    static std::span<const double> slice_of(const Axis& axis, std::size_t slice);

    /// Each axis is inlined into the one before: a call for each axis of each corner would cost more than the
    /// arithmetic.
    template <std::size_t axis>
    [[gnu::always_inline]] inline std::optional<double> blend(const Query& query, std::size_t slice, double share,
                                                              std::vector<Weight>* weights) const;

    std::array<Axis, 3> axes_;
    std::vector<Leaf> leaves_;
};

/// One lookup in the grid of these nodes, which must all have z = 0.
std::optional<double> interpolate_bilinear(double x, double y, std::span<const GridNode> nodes,
                                           bool enable_extrapolation);

/// One lookup in the grid of these nodes.
std::optional<double> interpolate_trilinear(double x, double y, double z, std::span<const GridNode> nodes,
                                            bool enable_extrapolation);

}  // namespace dravik
