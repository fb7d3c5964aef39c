#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/math/interpolator.hpp"
#include "dravik/time/day_counter.hpp"

namespace dravik {

/// How the curve of one index is obtained: from quotes, or as the product of a base curve and a spread curve.
struct CurveConfiguration {
    MarketIndex market_index;
    std::optional<MarketIndex> base_index;
    std::optional<MarketIndex> spread_index;
    DayCounter day_counter = DayCounter::Actual360;
    Interpolator interpolator = Interpolator::LogLinear;
    bool enable_extrapolation = true;
    /// Identifiers.
    std::vector<std::string> quotes;

    static CurveConfiguration composite(MarketIndex market_index, MarketIndex base_index, MarketIndex spread_index);

    bool is_composite() const { return base_index && spread_index; }

    /// Passes a configuration that names neither a base nor a spread, whatever its quotes.
    Result<> validate_composite() const;
};

}  // namespace dravik
