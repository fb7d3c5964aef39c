#include "dravik/math/node_search.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace dravik {
namespace {

/// The nodes, halfway between each two, just either side of each, and beyond both ends.
std::vector<double> probes_around(const std::vector<double>& xs) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    std::vector<double> probes{-infinity, infinity, std::nan(""), xs.front() - 1.0, xs.back() + 1.0};
    for (std::size_t i = 0; i < xs.size(); ++i) {
        probes.insert(probes.end(), {xs[i], std::nextafter(xs[i], -infinity), std::nextafter(xs[i], infinity)});
        if (i + 1 < xs.size()) probes.push_back((xs[i] + xs[i + 1]) / 2);
    }
    return probes;
}

// A curve's pillars from a week to fifty years, even nodes, a crowd that leaves buckets no help, the least cases, and
// nodes whose span is too wide for a double.
TEST(NodeSearch, CountsAsASearchFromTheMiddleDoes) {
    std::vector<double> pillars{0.0};
    for (const double weeks : {1, 2, 3})
        pillars.push_back(weeks * 7 / 365.0);
    for (const double months : {1, 2, 3, 4, 5, 6, 9, 18})
        pillars.push_back(months / 12.0);
    for (const double years : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 20, 25, 30, 35, 40, 50})
        pillars.push_back(years);
    std::ranges::sort(pillars);
    std::vector<double> even;
    for (int i = 0; i < 100; ++i)
        even.push_back(0.25 * i);
    std::vector<double> crowded;
    for (int i = 0; i < 40; ++i)
        crowded.push_back(1e-9 * i);
    crowded.push_back(1e6);
    std::vector<double> many;
    for (int i = 0; i < 5000; ++i)
        many.push_back(std::sqrt(i));

    for (const std::vector<double>& xs :
         {pillars, even, crowded, many, std::vector<double>{1.0, 2.0}, std::vector<double>{3.0},
          std::vector<double>{-1.0, 1e-300, 2e-300}, std::vector<double>{-1e308, 0.0, 1e308}}) {
        const NodeSearch search(xs);
        for (const double x : probes_around(xs))
            EXPECT_EQ(search.count_below(xs, x), count_below(std::span<const double>(xs), x))
                << "at " << x << " among " << xs.size() << " nodes from " << xs.front();
    }
}

}  // namespace
}  // namespace dravik
