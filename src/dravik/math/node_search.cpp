#include "dravik/math/node_search.hpp"

#include <algorithm>
#include <cmath>

namespace dravik {
namespace {

// Enough that one bucket is narrower than a week on a fifty-year curve, and small beside the curve's other data.
constexpr std::size_t most_buckets = 4096;
constexpr std::size_t enough_sharing = 2;
/// Beyond it, walking a bucket costs more than a search from the middle would.
constexpr std::size_t most_sharing = 4;

}  // namespace

NodeSearch::NodeSearch(std::span<const double> xs) {
    if (xs.size() < 2) return;
    first_ = xs.front();
    last_ = xs.back();
    const double span = last_ - first_;
    const double finest_scale = static_cast<double>(most_buckets) / span;
    if (!(span > 0.0) || !std::isfinite(finest_scale) || xs.size() * 2 > most_buckets) return;
    for (std::size_t buckets = xs.size();; buckets *= 2) {
        scale_ = static_cast<double>(buckets) / span;
        before_.assign(buckets, 0);
        std::vector<std::uint32_t> in_bucket(buckets, 0);
        for (const double x : xs)
            ++in_bucket[bucket_of(x)];
        for (std::size_t k = 1; k < buckets; ++k)
            before_[k] = before_[k - 1] + in_bucket[k - 1];
        sharing_ = *std::ranges::max_element(in_bucket);
        if (sharing_ <= enough_sharing || buckets * 2 > most_buckets) break;
    }
    if (sharing_ > most_sharing) before_.clear();
}

}  // namespace dravik
