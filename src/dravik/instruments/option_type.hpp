#pragma once

#include <cstdint>

#include "dravik/core/enum_names.hpp"

namespace dravik {

enum class OptionType : std::uint8_t { Call, Put };

constexpr auto names_of(OptionType) {
    return names("Call", "Put");
}

}  // namespace dravik
