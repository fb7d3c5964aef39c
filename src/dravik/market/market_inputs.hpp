#pragma once

#include <memory>
#include <vector>

#include "dravik/bootstrap/credit_curve_configuration.hpp"
#include "dravik/bootstrap/curve_configuration.hpp"
#include "dravik/bootstrap/volatility_configuration.hpp"
#include "dravik/core/result.hpp"
#include "dravik/market/pricer_configuration.hpp"
#include "dravik/models/simulation_configuration.hpp"
#include "dravik/quotes/stored_quotes.hpp"
#include "dravik/termstructures/fixing_store.hpp"
#include "dravik/termstructures/fx_store.hpp"

namespace dravik {

/// What a market is made from: what was observed, and how curves and volatilities are to be built from it.
struct MarketInputs {
    /// Their reference date is the evaluation date.
    StoredQuotes quotes;
    QuoteLevel quote_level = QuoteLevel::Mid;
    FxStore fx;
    /// Null stands for an empty store.
    std::shared_ptr<const FixingStore> fixings;
    /// Whether an observation made before the evaluation date takes its stored fixing. If not, all are projected.
    bool anchor_fixings = true;

    /// The currency in which values are reported, and in which calibration instruments are collateralised.
    Currency base_currency = Currency::USD;
    /// The index that collateral in the base currency earns.
    MarketIndex base_index = MarketIndex::SOFR;

    std::vector<CurveConfiguration> curve_configurations;
    std::vector<CreditCurveConfiguration> credit_curve_configurations;
    std::vector<VolatilitySurfaceConfiguration> volatility_surface_configurations;
    std::vector<VolatilityCubeConfiguration> volatility_cube_configurations;
    std::vector<SimulationConfiguration> simulation_configurations;
    std::vector<PricerConfiguration> pricer_configurations;
};

/// Every pricer configuration is valid, and no instrument type or index is configured twice for one purpose.
Result<> validate_market_configurations(const MarketInputs& inputs);

}  // namespace dravik
