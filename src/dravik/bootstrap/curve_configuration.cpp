/*
 * Makes configurations of composite curves and checks that the two indices are given together,
 * without quotes and without naming the curve itself.
 */
#include "dravik/bootstrap/curve_configuration.hpp"

#include <utility>

namespace dravik {

CurveConfiguration CurveConfiguration::composite(MarketIndex market_index, MarketIndex base_index,
                                                 MarketIndex spread_index) {
    // The quotes stay empty, as validation demands of a composite.
    return {.market_index = std::move(market_index),
            .base_index = std::move(base_index),
            .spread_index = std::move(spread_index)};
}

Result<> CurveConfiguration::validate_composite() const {
    if (!base_index && !spread_index) return {};
    // At least one index is set by now, so this catches exactly one.
    if (!is_composite()) return fail::invalid_value("Composite curves require both base_index and spread_index");
    if (!quotes.empty()) return fail::invalid_value("Composite curves cannot supply quote identifiers");
    // Only direct references are compared, and both indices are known to be set here.
    if (*base_index == market_index || *spread_index == market_index)
        return fail::invalid_value("Circular dependency: composite curve {} references itself", market_index);
    return {};
}

}  // namespace dravik
