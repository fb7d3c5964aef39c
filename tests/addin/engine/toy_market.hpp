#pragma once

#include "addin/engine/natives.hpp"

namespace dravik::addin {

/// Functions with the shape of the real ones, whose answers are sums. Every object is a note, a number.
///
///     definition calls
///     CONTEXT(name, base)           a context, whose market is its base plus its inputs
///     ADD(context, value, [any])    an input
///     SETTING(name, value)          a note
///     BASKET(name, handle)          a copy of a note, which on the main thread may be one of the engine's
///     on the engine
///     BUILD(name, context, size)    a note of the market times the size
///     READ(handle)                  a note's number
///     EVALUATE(context, [handle])   the market plus the note; a table when the request is "Table"
///     RANGE(contexts, handles)      for the engine to expand
///     GATE(value)                   the value, once the gate is open
///     FAULT()
Natives toy_natives();

/// Holds back every GATE for as long as it lives, or until it is opened.
class ClosedGate {
public:
    ClosedGate();
    ~ClosedGate() { open(); }

    void open();

    /// Returns once a worker has come to the gate.
    void await_arrival() const;
};

}  // namespace dravik::addin
