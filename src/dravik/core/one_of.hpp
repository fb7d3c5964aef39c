/*
 * Holds when `T` is exactly one of the listed types, const and references included.
 */
#pragma once

#include <concepts>

namespace dravik {

template <class T, class... Kinds>
concept OneOf = (std::same_as<T, Kinds> || ...);

}  // namespace dravik
