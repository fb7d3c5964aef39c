#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace dravik {

/// The derivative of a result with respect to the input at `index` of some list. Weights of one index add up.
struct Weight {
    std::size_t index;
    double derivative;
};

/// The weights that a list, which may be null, gains from now on: how an outer function finds those of an inner one, to
/// apply the chain rule to them.
class WeightRun {
public:
    explicit WeightRun(std::vector<Weight>* weights) : weights_(weights), start_(weights ? weights->size() : 0) {}

    std::span<Weight> appended() const { return weights_ ? std::span(*weights_).subspan(start_) : std::span<Weight>(); }

private:
    std::vector<Weight>* weights_;
    std::size_t start_;
};

}  // namespace dravik
