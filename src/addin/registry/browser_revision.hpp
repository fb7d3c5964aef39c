#pragma once

#include <cstdint>
#include <limits>

namespace dravik::addin {

/// Rises whenever something that the object browser shows may have changed. Never 0, and never set back.
class BrowserRevision {
public:
    std::uint64_t value() const { return value_; }

    void bump() {
        if (value_ < std::numeric_limits<std::uint64_t>::max()) ++value_;
    }

private:
    std::uint64_t value_ = 1;
};

}  // namespace dravik::addin
