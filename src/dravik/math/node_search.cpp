#include "dravik/math/node_search.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dravik {
namespace {

// Enough that one bucket is narrower than a week on a fifty-year curve, and small beside the curve's other data.
constexpr std::size_t most_buckets = 4096;
/// Beyond it, walking a bucket costs more than a search from the middle would.
constexpr std::size_t most_sharing = 4;

}  // namespace

NodeSearch::NodeSearch(std::span<const double> xs) {
    if (xs.size() < 2) return;
    first_ = xs.front();
    last_ = xs.back();
    const double span = last_ - first_;
    const double finest_scale = static_cast<double>(most_buckets) / span;
    // A span that is not finite would make a node's distance from the first times the scale not a number.
    if (!(span > 0.0) || !std::isfinite(span) || !std::isfinite(finest_scale) || xs.size() * 2 > most_buckets) return;
    // Buckets no wider than the closest two nodes hold one or, by rounding, two nodes each.
    double closest = span;
    for (std::size_t i = 1; i < xs.size(); ++i)
        closest = std::min(closest, xs[i] - xs[i - 1]);
    const bool is_spread = closest > 0.0 && span / closest < static_cast<double>(most_buckets);
    const std::size_t buckets =
        is_spread ? std::max(static_cast<std::size_t>(std::ceil(span / closest)), xs.size()) : most_buckets;
    scale_ = static_cast<double>(buckets) / span;
    // Each node is counted in the bucket after its own, so that a running sum leaves before each bucket the nodes of
    // those below it.
    before_.assign(buckets, 0);
    for (const double x : xs)
        if (const std::size_t after = bucket_of(x) + 1; after < buckets) ++before_[after];
    for (std::size_t k = 1; k < buckets; ++k) {
        sharing_ = std::max<std::size_t>(sharing_, before_[k]);
        before_[k] = static_cast<std::uint16_t>(before_[k] + before_[k - 1]);
    }
    sharing_ = std::max(sharing_, xs.size() - before_.back());
    if (sharing_ > most_sharing) before_.clear();
}

}  // namespace dravik
