/*
 * Records operations as a list of weighted edges and runs it backwards to get derivatives. A
 * node's edges are appended while it is the newest, so the list is already in order of results
 * when a sweep reads it. Nested tapes of one thread are chained through `interrupted_`, with
 * `current_tape` at the head.
 */
#include "dravik/ad/tape.hpp"

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

#include "dravik/ad/fwd.hpp"
#include "dravik/core/fault.hpp"

namespace dravik {
namespace {

constexpr std::size_t first_capacity = 2048;
constexpr std::uint32_t last_index = std::numeric_limits<std::uint32_t>::max();

// A plain pointer, since MinGW destroys a thread_local after it has freed its memory.
template <class T>
constinit thread_local Tape<T>* current_tape = nullptr;

/// Never 0, which would make `Link::None` a node.
std::uint64_t next_generation() {
    static constinit std::atomic<std::uint64_t> tapes_made{0};
    // Runs from 1 to 4294967295 and then starts again at 1, so that it fits the upper half of a
    // link.
    return tapes_made.fetch_add(1, std::memory_order_relaxed) % last_index + 1;
}

bool vanishes(double x) {
    return x == 0.0;
}

template <class T>
bool vanishes(const Fwd<T>& x) {
    // A zero adjoint with a nonzero tangent must still be passed on, or second derivatives would
    // lose terms.
    return vanishes(x.value) && vanishes(x.tangent);
}

}  // namespace

template <class T>
Tape<T>::Tape() : generation_(next_generation()), interrupted_(std::exchange(current_tape<T>, this)) {}

template <class T>
Tape<T>::~Tape() {
    // Right only if a thread's tapes end in the reverse order of their construction.
    current_tape<T> = interrupted_;
}

template <class T>
Tape<T>* Tape<T>::current() {
    return current_tape<T>;
}

template <class T>
Link Tape<T>::record(Link operand, T partial) {
    Tape* const tape = current();
    if (!tape) return Link::None;
    const Link result = tape->add_nodes(1);
    tape->add_operand(operand, partial);
    return result;
}

template <class T>
Link Tape<T>::record(Link a, T partial_a, Link b, T partial_b) {
    Tape* const tape = current();
    if (!tape) return Link::None;
    const Link result = tape->add_nodes(1);
    tape->add_operand(a, partial_a);
    tape->add_operand(b, partial_b);
    return result;
}

template <class T>
Link Tape<T>::add_nodes(std::size_t count) {
    ensure(count <= last_index - node_count_, "the tape is full");
    const Link first{generation_ << 32 | node_count_};
    node_count_ += static_cast<std::uint32_t>(count);
    return first;
}

template <class T>
void Tape<T>::sweep(Link output) {
    ensure(holds(output), "a sweep starts from a node of its own tape");
    adjoints_.resize(node_count_);
    T* const adjoints = adjoints_.data();
    adjoints[index_of(output)] = 1.0;
    // Operands are older than their results, so going backwards completes a node's adjoint before
    // it is passed on. For x * x at 3, two edges of partial 3 add up to 6.
    for (const Edge *edge = edges_end_, *const stop = edges_.get() + mark_; edge != stop;) {
        --edge;
        // A result that the output does not use passes nothing on, even where its partial is infinite.
        if (const T& adjoint = adjoints[edge->result]; !vanishes(adjoint))
            adjoints[edge->operand] += adjoint * edge->partial;
    }
}

template <class T>
void Tape<T>::grow() {
    const std::size_t capacity = std::max(first_capacity, 2 * edge_count());
    auto larger = std::make_unique_for_overwrite<Edge[]>(capacity);
    // The copy must come before the move below, which frees the old edges.
    edges_end_ = std::copy(edges_.get(), edges_end_, larger.get());
    capacity_end_ = larger.get() + capacity;
    edges_ = std::move(larger);
}

template class Tape<double>;
template class Tape<Fwd<Fwd<double>>>;

}  // namespace dravik
