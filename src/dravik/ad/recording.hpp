#pragma once

#include "dravik/ad/real.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

/// Records its thread's `Dual<T>` arithmetic from construction to the end of its scope, and owns the tape:
///
///     Recording recording;
///     const Real spot = recording.variable(100.0);
///     DRAVIK_CHECK(recording.backward(price(spot)));
///     const double delta = recording.derivative(spot);
///
/// A recording opened inside another suspends it. Numbers of any other recording are constants to this one.
template <class T>
class RecordingOf {
public:
    Dual<T> variable(const T& value) { return {value, tape_.add_nodes(1)}; }

    /// Makes everything computed so far an input: sweeps go back no further.
    void set_mark() { tape_.set_mark(); }

    /// The reverse sweep. A second sweep adds to the adjoints of the first. An output that depends on no variable
    /// leaves them as they are; one from another recording fails `NodeNotIndexed`.
    Result<> backward(const Dual<T>& output) {
        if (!output.is_linked()) return {};
        if (!tape_.holds(output.link())) return fail::node_not_indexed("");
        tape_.sweep(output.link());
        return {};
    }

    /// The derivative of the swept output with respect to `input`, with its own tangents.
    T adjoint(const Dual<T>& input) const { return tape_.adjoint(input.link()); }
    double derivative(const Dual<T>& input) const { return value_of(adjoint(input)); }

    const Tape<T>& tape() const { return tape_; }

private:
    Tape<T> tape_;
};

using Recording = RecordingOf<Real::Value>;

}  // namespace dravik
