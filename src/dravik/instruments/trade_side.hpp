/*
 * Defines the two sides of a trade, with the sign and the opposite of each.
 */
#pragma once

#include <cstdint>

#include "dravik/core/enum_names.hpp"

namespace dravik {

enum class TradeSide : std::uint8_t { PayShort, LongReceive };

constexpr auto names_of(TradeSide) {
    return names("PayShort", "LongReceive");
}

// Multiplying a flow of 100 by this gives 100 for LongReceive and -100 for PayShort.
constexpr double sign_of(TradeSide side) {
    return side == TradeSide::LongReceive ? 1.0 : -1.0;
}

constexpr TradeSide opposite(TradeSide side) {
    return side == TradeSide::LongReceive ? TradeSide::PayShort : TradeSide::LongReceive;
}

}  // namespace dravik
