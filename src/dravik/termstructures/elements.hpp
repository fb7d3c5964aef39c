#pragma once

#include <memory>

#include "dravik/indices/market_index.hpp"
#include "dravik/termstructures/volatility_source.hpp"
#include "dravik/termstructures/yield_term_structure.hpp"

// An element is what a market has built for one index. Its copies share the curve or source, which is never null.
namespace dravik {

struct DiscountCurveElement {
    MarketIndex market_index;
    SharedCurve curve;

    /// A log-linear, extrapolating curve through the same nodes and from the same reference date, under another day
    /// counter. Fails for a curve that has no nodes.
    Result<SharedCurve> to_discount_curve(DayCounter day_counter) const;
};

struct DividendCurveElement {
    MarketIndex market_index;
    SharedCurve curve;
};

struct CreditCurveElement {
    MarketIndex market_index;
    /// Of survival probabilities.
    SharedCurve curve;
    /// The recovery rate under which the curve was bootstrapped.
    double recovery = 0.0;
};

struct VolatilitySurfaceElement {
    MarketIndex market_index;
    std::shared_ptr<const VolatilitySource> surface;
};

struct VolatilityCubeElement {
    MarketIndex market_index;
    std::shared_ptr<const VolatilitySource> cube;
};

}  // namespace dravik
