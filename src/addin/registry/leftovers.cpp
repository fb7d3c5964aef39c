#include "addin/registry/leftovers.hpp"

#include <algorithm>
#include <cstddef>

namespace dravik::addin {

namespace {

// A part takes a few microseconds, or a few hundred for an answer that is a large array.
constexpr std::size_t parts_between_looks = 16;

}  // namespace

void Leftovers::shed(std::chrono::steady_clock::time_point until) {
    while (!waiting_.empty()) {
        shed_first(parts_between_looks);
        if (std::chrono::steady_clock::now() >= until) return;
    }
}

void Leftovers::shed_to_bound() {
    while (parts_waiting_ > most_waiting_ && !waiting_.empty())
        shed_first(parts_waiting_ - most_waiting_);
}

void Leftovers::shed_first(std::size_t most) {
    Shedding& first = *waiting_.front();
    const std::size_t destroyed = first.shed(most);
    const std::size_t counted = std::min(destroyed, first.left);
    first.left -= counted;
    parts_waiting_ -= counted;
    // What it has beyond the parts that it counted goes with it.
    if (destroyed == most && first.left > 0) return;
    parts_waiting_ -= first.left;
    waiting_.pop_front();
}

}  // namespace dravik::addin
