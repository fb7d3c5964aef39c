#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace dravik {

/// Names one node of one tape: the tape's generation in the upper half, the node's index in the lower.
enum class Link : std::uint64_t { None = 0 };

/// The link `offset` nodes further on.
constexpr Link operator+(Link first, std::size_t offset) {
    return Link{static_cast<std::uint64_t>(first) + offset};
}

/// The operations of one recording, as the weighted edges of their graph. Numeric code meets it only through `Dual`,
/// `Recording` and `Variables`. Exists for `double` and `Fwd<Fwd<double>>`.
///
/// While it lives, a tape is the one that its thread records on. Each has a generation that no other tape of any thread
/// has, so that a link made elsewhere or earlier is recognised, and treated as a constant.
template <class T>
class Tape {
public:
    Tape();
    ~Tape();
    Tape(const Tape&) = delete;
    Tape& operator=(const Tape&) = delete;

    /// Null when the thread is not recording. Slow enough on Windows to be worth asking once per operation.
    static Tape* current();

    /// A node of the current tape with these partial derivatives to its operands; none when not recording.
    static Link record(Link operand, T partial);
    static Link record(Link a, T partial_a, Link b, T partial_b);

    /// The first of `count` consecutive new nodes, none of which has operands yet.
    Link add_nodes(std::size_t count);

    /// Gives the newest node one more operand.
    void add_operand(Link operand, const T& partial) {
        if (!holds(operand)) return;
        if (edges_end_ == capacity_end_) [[unlikely]]
            grow();
        *edges_end_++ = {partial, node_count_ - 1, index_of(operand)};
    }

    bool holds(Link link) const { return static_cast<std::uint64_t>(link) >> 32 == generation_; }

    /// Sweeps stop here: the nodes recorded so far become inputs.
    void set_mark() { mark_ = edge_count(); }

    /// Sets the adjoint of a node that it holds to 1 and propagates. Earlier sweeps' adjoints are added to.
    void sweep(Link output);

    /// Zero for a node that no sweep has reached, and for one that it does not hold.
    T adjoint(Link link) const {
        return holds(link) && index_of(link) < adjoints_.size() ? adjoints_[index_of(link)] : T{};
    }

private:
    struct Edge {
        T partial;
        std::uint32_t result;
        std::uint32_t operand;
    };

    static std::uint32_t index_of(Link link) { return static_cast<std::uint32_t>(link); }
    std::size_t edge_count() const { return static_cast<std::size_t>(edges_end_ - edges_.get()); }
    void grow();

    std::uint64_t generation_;
    std::uint32_t node_count_ = 0;
    std::unique_ptr<Edge[]> edges_;
    Edge* edges_end_ = nullptr;
    Edge* capacity_end_ = nullptr;
    std::size_t mark_ = 0;
    std::vector<T> adjoints_;
    Tape* interrupted_;
};

}  // namespace dravik
