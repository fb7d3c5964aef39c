/*
 * Numbers a function's calls within one evaluation of a formula, starting anew when the sweep
 * count changes or the call does not follow the caller's own.
 */
#include "addin/registry/call_numbering.hpp"

#include <algorithm>
#include <utility>

#include "addin/registry/formula_text.hpp"

namespace dravik::addin {

CallNumber CallNumbering::next(const FunctionNames& function, const std::optional<std::string>& formula,
                               std::uint64_t sweeps, bool follows_own_call) {
    if (std::exchange(sweeps_at_last_call_, sweeps) != sweeps || !follows_own_call) counters_.clear();

    if (const auto counter = std::ranges::find(counters_, function.internal, &Counter::function);
        counter != counters_.end()) {
        // With two calls in the formula the ordinals run 0, 1; a third call clears the counters
        // and gets 0 again.
        if (!formula || counter->calls < count_calls(*formula, function.worksheet))
            return {.ordinal = counter->calls++, .begins_evaluation = false};
        counters_.clear();
    }
    counters_.push_back({.function = std::string(function.internal), .calls = 1});
    return {.ordinal = 0, .begins_evaluation = counters_.size() == 1};
}

}  // namespace dravik::addin
