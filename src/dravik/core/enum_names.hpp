#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

#include "dravik/core/text.hpp"

// An enum's texts are given once, in the order of its enumerators, by a function beside it:
//
//     enum class Side { Pay, Receive };
//     constexpr auto names_of(Side) { return names("Pay", "Receive"); }
//
// Display, parsing and the JSON form all follow from that.
namespace dravik {

template <class... Texts>
constexpr std::array<std::string_view, sizeof...(Texts)> names(const Texts&... texts) {
    return {texts...};
}

/// An enum whose enumerators count from 0 and that has a `names_of`.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E value) {
    names_of(value);
};

template <NamedEnum E>
inline constexpr auto enum_names = names_of(E{});

template <NamedEnum E>
inline constexpr auto enum_values = [] {
    std::array<E, enum_names<E>.size()> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<E>(i);
    return values;
}();

template <NamedEnum E>
constexpr std::string_view to_string(E value) {
    return enum_names<E>.at(static_cast<std::size_t>(value));
}

template <NamedEnum E>
constexpr std::optional<E> enum_named(std::string_view name) {
    for (const E value : enum_values<E>)
        if (to_string(value) == name) return value;
    return std::nullopt;
}

template <NamedEnum E>
constexpr std::optional<E> enum_named_ignoring_case(std::string_view name) {
    for (const E value : enum_values<E>)
        if (equal_ignoring_case(to_string(value), name)) return value;
    return std::nullopt;
}

}  // namespace dravik
