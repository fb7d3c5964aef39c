#pragma once

#include <string>
#include <utility>

#include "dravik/core/result.hpp"

namespace dravik {

/// For a function whose own refusals are bare texts, and that passes on the library's errors as a user reads them.
template <class T>
Result<T, std::string> with_error_text(Result<T> result) {
    return std::move(result).map_error([](const CoreError& error) { return to_string(error); });
}

}  // namespace dravik
