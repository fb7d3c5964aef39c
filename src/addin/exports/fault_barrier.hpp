#pragma once

#include <new>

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

/// Inside a recovery: whether what was thrown was a failure to allocate, which is no fault of the add-in's.
inline bool is_out_of_memory() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace dravik::addin
