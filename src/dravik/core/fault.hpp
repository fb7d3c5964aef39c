#pragma once

#include <stdexcept>

namespace dravik {

/// A broken invariant: a mistake in the program, never in its input. It abandons the operation in progress and is
/// caught by the barrier of the export or engine job that started it.
class Fault : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

inline void ensure(bool invariant, const char* description) {
    if (!invariant) [[unlikely]]
        throw Fault(description);
}

}  // namespace dravik
