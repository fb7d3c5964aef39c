#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "dravik/core/description.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/quotes/strike.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

struct CalibrationSurface {
    MarketIndex market_index;
};

struct CalibrationCube {
    MarketIndex market_index;
};

/// The volatility surface or cube of the context whose quotes are the calibration instruments.
using CalibrationSource = std::variant<CalibrationSurface, CalibrationCube>;

constexpr auto describe(Type<CalibrationSource>) {
    return tagged_union("CalibrationSource",
                        with_fields("Surface", field("market_index", &CalibrationSurface::market_index)),
                        with_fields("Cube", field("market_index", &CalibrationCube::market_index)));
}

/// Which instruments of the source are used. An absent list keeps them all, and an empty one keeps none.
struct CalibrationBasket {
    std::optional<std::vector<Period>> expiries;
    std::optional<std::vector<Period>> tenors;
    /// Replaces the strike of every instrument kept.
    std::optional<Strike> strike;
};

constexpr auto describe(Type<CalibrationBasket>) {
    return strict_record("CalibrationBasket", field("expiries", &CalibrationBasket::expiries),
                         field("tenors", &CalibrationBasket::tenors), field("strike", &CalibrationBasket::strike));
}

struct ModelCalibrationConfiguration {
    CalibrationSource source;
    CalibrationBasket calibration_basket;
};

constexpr auto describe(Type<ModelCalibrationConfiguration>) {
    return strict_record("ModelCalibrationConfiguration", field("source", &ModelCalibrationConfiguration::source),
                         field("calibration_basket", &ModelCalibrationConfiguration::calibration_basket).defaulted());
}

}  // namespace dravik
