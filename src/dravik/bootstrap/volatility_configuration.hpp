#pragma once

#include <string>
#include <vector>

#include "dravik/indices/market_index.hpp"
#include "dravik/quotes/volatility_type.hpp"
#include "dravik/termstructures/volatility_conventions.hpp"

namespace dravik {

/// How the volatility surface or cube of one index is built from quotes.
struct VolatilityConfiguration {
    MarketIndex market_index;
    VolatilityType volatility_type = VolatilityType::Black;
    SmileType smile_type = SmileType::Strike;
    /// Identifiers, one for each node.
    std::vector<std::string> quotes;
    ExtrapolationPolicy extrapolation_policy = ExtrapolationPolicy::Reject;
};

struct VolatilitySurfaceConfiguration : VolatilityConfiguration {};
struct VolatilityCubeConfiguration : VolatilityConfiguration {};

}  // namespace dravik
