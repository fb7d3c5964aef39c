#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "dravik/ad/recording.hpp"
#include "dravik/ad/weight.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

/// A list of inputs of the thread's recording whose values stay with their owner: how shared, immutable market data
/// enters one valuation. Making it takes constant time and no memory. Made while the thread is not recording, it
/// answers constants.
class Variables {
public:
    explicit Variables(std::size_t count);

    bool are_recorded() const { return first_ != Link::None; }

    /// The input at `index`, whose value the caller knows.
    Real at(std::size_t index, double value) const;

    /// A function of the inputs, given by its value and its derivatives, as one node.
    Real function(double value, std::span<const Weight> weights) const;

    /// The swept output's derivative with respect to each input. Fails `NodeNotIndexed` unless they were made under
    /// this recording.
    Result<std::vector<double>> derivatives(const Recording& recording) const;

private:
    Link link_at(std::size_t index) const;

    Link first_ = Link::None;
    std::size_t count_;
};

}  // namespace dravik
