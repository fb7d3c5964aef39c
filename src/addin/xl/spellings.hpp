#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "dravik/core/text.hpp"

namespace dravik::addin {

/// One of the ways in which a user may write a value.
template <class T>
struct Spelling {
    std::string_view text;
    T value;
};

/// Ignores case and surrounding white space.
template <class T, std::size_t count>
std::optional<T> spelled(std::string_view text, const Spelling<T> (&spellings)[count]) {
    for (const auto& spelling : spellings)
        if (equal_ignoring_case(trim(text), spelling.text)) return spelling.value;
    return std::nullopt;
}

}  // namespace dravik::addin
