#pragma once

#include <cstdint>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

/// `Black` is lognormal; `Normal` is in the units of the underlying.
enum class VolatilityType : std::uint8_t { Black, Normal };

constexpr auto names_of(VolatilityType) {
    return names("Black", "Normal");
}

/// By name, ignoring case.
Result<VolatilityType> parse_volatility_type(std::string_view text);

}  // namespace dravik
