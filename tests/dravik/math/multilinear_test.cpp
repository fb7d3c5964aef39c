/*
 * Checks linear interpolation over unordered nodes {x, y, z, value}, where nodes that share an x
 * form a slice with y coordinates of its own. The last argument chooses between holding the edge
 * value outside the nodes and answering nothing.
 */
#include "dravik/math/multilinear.hpp"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace dravik {
namespace {

using Nodes = std::vector<GridNode>;

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

TEST(Multilinear, InterpolatesEachSliceOverItsOwnCoordinates) {
    const Nodes square{{1, 1, 0, 3}, {0, 0, 0, 0}, {1, 0, 0, 2}, {0, 1, 0, 1}};
    // At (0.5, 1.5) the slice x = 0 ends at y = 1 and holds 1, the slice x = 1 gives 3.5, and
    // their mean is 2.25. At x = 1 the shorter slice plays no part, so the point is inside.
    const Nodes sparse{{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 0, 0, 2}, {1, 2, 0, 4}};
    const Nodes line{{0, 0, 0, 1}, {0, 1, 0, 3}};
    const struct {
        const Nodes& nodes;
        double x, y, expected;
        bool inside;
    } cases[] = {
        {square, 0.5, 0.5, 1.5, true}, {square, 1, 0.25, 2.25, true},   {square, 2, 0.5, 2.5, false},
        {square, -1, -1, 0, false},    {sparse, 0.5, 1.5, 2.25, false}, {sparse, 1, 1.5, 3.5, true},
        {line, 0, 0.5, 2, true},       {line, 0.3, 0.5, 2, false},
    };
    for (const auto& [nodes, x, y, expected, inside] : cases) {
        EXPECT_EQ(interpolate_bilinear(x, y, nodes, true), expected) << x << ", " << y;
        EXPECT_EQ(interpolate_bilinear(x, y, nodes, false).has_value(), inside) << x << ", " << y;
    }
}

TEST(Multilinear, ReproducesAFunctionLinearAlongEachAxis) {
    const auto function = [](double x, double y, double z) { return (1 + x) * (2 - y) * (3 + z) + x * z; };
    Nodes nodes;
    for (const double z : {5.0, 0.0, 1.0})
        for (const double x : {0.0, 4.0, 1.0})
            for (const double y : {-1.0, 2.0 + x})
                nodes.push_back({x, y, z, function(x, y, z)});
    // The y nodes differ between x slices, so the result is exact only if y is interpolated within
    // each slice before x.
    EXPECT_NEAR(interpolate_trilinear(2.2, 0.3, 1.7, nodes, false).value(), function(2.2, 0.3, 1.7), 1e-13);
}

TEST(Multilinear, AnswersNothingForUnusableInput) {
    // 0.0 and -0.0 compare equal, so the second set gives two values for one point.
    const Nodes unusable[] = {
        {}, {{0.0, 1, 0, 1}, {-0.0, 1, 0, 2}}, {{0, not_a_number, 0, 1}}, {{0, 1, 0, not_a_number}}};
    for (const Nodes& nodes : unusable)
        EXPECT_FALSE(interpolate_bilinear(0, 1, nodes, true));
    EXPECT_FALSE(interpolate_bilinear(std::numeric_limits<double>::infinity(), 1, Nodes{{0, 1, 0, 1}}, true));
}

}  // namespace
}  // namespace dravik
