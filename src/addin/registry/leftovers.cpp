#include "addin/registry/leftovers.hpp"

#include <algorithm>
#include <cstddef>
#include <new>

namespace dravik::addin {

namespace {

// A part takes a few microseconds, or a few hundred for an answer that is a large array.
constexpr std::size_t parts_between_looks = 16;

/// The GNU C library's heap keeps small freed chunks aside, and merges all that it holds once a block of this size or
/// more is freed: after the thousands of a large workbook's parts, the block that a part's container frees at last took
/// 30 to 40 ms. One freed after each look keeps each merge to what the look freed.
constexpr std::size_t block_that_merges_freed_chunks = 64 * 1024;

void merge_freed_chunks() {
#if defined(__GLIBC__)
    ::operator delete(::operator new(block_that_merges_freed_chunks));
#endif
}

}  // namespace

void Leftovers::shed(std::chrono::steady_clock::time_point until) {
    while (!waiting_.empty()) {
        shed_first(parts_between_looks);
        merge_freed_chunks();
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
