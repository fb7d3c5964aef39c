#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "dravik/core/number_text.hpp"

namespace dravik {
namespace detail {

template <class T>
auto shown(const T& value) {
    if constexpr (std::floating_point<T>)
        return plain_text(value);
    else if constexpr (std::integral<T>)
        return value;
    else if constexpr (std::convertible_to<const T&, std::string_view>)
        return std::string_view(value);
    else
        return to_string(value);
}

}  // namespace detail

/// A text with one "{}" for each argument, checked when compiling.
template <class... Args>
using Pattern = fmt::format_string<decltype(detail::shown(std::declval<const Args&>()))...>;

/// The pattern filled in. A double is written as `plain_text`, and any type of ours by its free `to_string`.
template <class... Args>
std::string formatted(Pattern<Args...> pattern, const Args&... args) {
    return fmt::format(pattern, detail::shown(args)...);
}

}  // namespace dravik
