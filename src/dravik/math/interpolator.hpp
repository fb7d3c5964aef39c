/*
 * Names the interpolation methods, with their texts in the order of the enumerators.
 */
#pragma once

#include <cstdint>

#include "dravik/core/enum_names.hpp"

namespace dravik {

enum class Interpolator : std::uint8_t { Linear, LogLinear, CubicSpline };

constexpr auto names_of(Interpolator) {
    return names("Linear", "LogLinear", "CubicSpline");
}

}  // namespace dravik
