#pragma once

#include <cstddef>

namespace dravik {

/// The derivative of a result with respect to the input at `index` of some list.
struct Weight {
    std::size_t index;
    double derivative;
};

}  // namespace dravik
