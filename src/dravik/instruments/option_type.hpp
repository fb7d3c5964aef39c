#pragma once

#include <cstdint>

#include "dravik/core/enum_names.hpp"

namespace dravik {

enum class OptionType : std::uint8_t { Call, Put };

constexpr auto names_of(OptionType) {
    return names("Call", "Put");
}

/// Of the payoff's slope in the underlying.
constexpr double sign_of(OptionType type) {
    return type == OptionType::Call ? 1.0 : -1.0;
}

}  // namespace dravik
