#pragma once

namespace dravik::addin {

/// What `attempt` answers or, should it throw anything at all, what `recover` does. No exception may unwind into Excel
/// or the companion, so every export runs behind one of these whose recovery cannot throw.
template <class Attempt, class Recover>
auto behind_barrier(const Attempt& attempt, const Recover& recover) -> decltype(attempt()) {
    try {
        return attempt();
    } catch (...) {
        return recover();
    }
}

}  // namespace dravik::addin
