#include "addin/registry/leftovers.hpp"

#include <cstddef>

namespace dravik::addin {

namespace {

// A part takes a few microseconds, or a few hundred for an answer that is a large array.
constexpr std::size_t parts_between_looks = 16;

}  // namespace

void Leftovers::shed(std::chrono::steady_clock::time_point until) {
    while (!waiting_.empty()) {
        if (waiting_.front()->shed(parts_between_looks) < parts_between_looks) waiting_.pop_front();
        if (std::chrono::steady_clock::now() >= until) return;
    }
}

}  // namespace dravik::addin
