#pragma once

#include <span>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/indices/pricer_instrument_type.hpp"
#include "dravik/market/pricer_implementation.hpp"
#include "dravik/models/model_configuration.hpp"

namespace dravik {

struct PricingModelConfiguration {
    MarketIndex market_index;
    ModelConfiguration model;
};

/// The pricing method of one type of instrument, and the model assigned to each index.
struct PricerConfiguration {
    PricerInstrumentType instrument_type{};
    PricerImplementation pricer;
    std::vector<PricingModelConfiguration> models;
};

/// The method suits the instrument type, its grids are usable and no index has two models. The models themselves are
/// not checked.
Result<> validate_pricer_configuration(const PricerConfiguration& configuration);

/// Each is valid, and no instrument type has two.
Result<> validate_pricer_configurations(std::span<const PricerConfiguration> configurations);

}  // namespace dravik
