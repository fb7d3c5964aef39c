#pragma once

#include <cstddef>
#include <vector>

#include "dravik/ad/recording.hpp"
#include "dravik/ad/weight.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

/// A list of inputs of the thread's recording whose values stay with their owner: how shared, immutable market data
/// enters one valuation. Making it takes constant time. Made while the thread is not recording, it
/// answers constants.
class Variables {
public:
    explicit Variables(std::size_t count);

    /// A function of the inputs, as one node. `Result<double> function(std::vector<Weight>*)` answers its value and,
    /// unless it is handed null, appends its derivatives by input.
    template <class Function>
    Result<Real> evaluate(const Function& function) const {
        DRAVIK_TRY(const double value, function(first_ == Link::None ? nullptr : cleared_weights()));
        return Real(value, weights_.empty() ? Link::None : record_weights());
    }

    /// Made while the thread was not recording: every `evaluate` answers a plain constant.
    bool answers_constants() const { return first_ == Link::None; }

    /// The swept output's derivative with respect to each input. Fails `NodeNotIndexed` unless they were made under
    /// this recording.
    Result<std::vector<double>> derivatives(const Recording& recording) const;

private:
    std::vector<Weight>* cleared_weights() const;
    Link record_weights() const;

    Link first_ = Link::None;
    std::size_t count_;
    mutable std::vector<Weight> weights_;
};

}  // namespace dravik
