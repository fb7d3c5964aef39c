#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "dravik/core/result.hpp"

namespace dravik {

/// The error's display text, or "(succeeded)".
template <class T, class Error>
std::string error_of(const Result<T, Error>& result) {
    return result ? "(succeeded)" : formatted("{}", result.error());
}

/// The value. A failure is thrown, and so fails the test with the error's text.
template <class T, class Error>
T must(Result<T, Error> result) {
    if (!result) throw std::runtime_error(error_of(result));
    if constexpr (!std::is_void_v<T>) return *std::move(result);
}

}  // namespace dravik
