#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dravik/math/segment.hpp"

namespace dravik {

/// Answers `count_below` for one set of ascending nodes in about two steps, where a search from the middle takes one
/// step for each doubling of their number. The span of the nodes is cut into equal buckets, each of which knows how
/// many nodes lie in the buckets before it, and the buckets are made narrow enough that few nodes share one.
class NodeSearch {
public:
    /// `xs` must ascend; they are not kept, and every lookup must be handed the same ones.
    explicit NodeSearch(std::span<const double> xs);

    /// How many of the `xs` lie below `x`, exactly as `count_below`.
    std::size_t count_below(std::span<const double> xs, double x) const {
        if (before_.empty()) return dravik::count_below(xs, x);
        if (!(x > first_)) return 0;
        if (x > last_) return xs.size();
        // No branch on the data, as in `count_below`. The last node is below `x` only when `base` has passed it.
        std::size_t base = before_[bucket_of(x)];
        for (std::size_t step = 0; step < sharing_; ++step)
            base += static_cast<std::size_t>(xs[std::min(base, xs.size() - 1)] < x) & (base < xs.size());
        return base;
    }

private:
    /// Never decreases as `x` grows, which is what lets a bucket stand for the nodes before it.
    std::size_t bucket_of(double x) const {
        const auto bucket = static_cast<std::size_t>((x - first_) * scale_);
        return bucket < before_.size() ? bucket : before_.size() - 1;
    }

    double first_ = 0.0;
    double last_ = 0.0;
    double scale_ = 0.0;
    /// Empty where the nodes are searched from the middle: too many, too crowded, or nothing to search.
    std::vector<std::uint16_t> before_;
    /// The most nodes in one bucket.
    std::size_t sharing_ = 0;
};

}  // namespace dravik
