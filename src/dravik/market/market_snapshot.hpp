#pragma once

#include <vector>

#include "dravik/bootstrap/credit_curve_configuration.hpp"
#include "dravik/bootstrap/curve_configuration.hpp"
#include "dravik/bootstrap/volatility_configuration.hpp"
#include "dravik/indices/currency.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/market/pricer_configuration.hpp"
#include "dravik/models/simulation_configuration.hpp"
#include "dravik/quotes/stored_quotes.hpp"
#include "dravik/termstructures/fx_store.hpp"
#include "dravik/time/timestamp.hpp"

namespace dravik {

/// All that is needed to rebuild a market as it was observed at one instant, apart from its fixings.
struct MarketSnapshot {
    Timestamp timestamp;
    StoredQuotes quotes;
    std::vector<FxRateRecord> fx;
    std::vector<CurveConfiguration> curves;
    std::vector<CreditCurveConfiguration> credit_curves;
    std::vector<VolatilitySurfaceConfiguration> volatility_surfaces;
    std::vector<VolatilityCubeConfiguration> volatility_cubes;
    std::vector<SimulationConfiguration> simulations;
    std::vector<PricerConfiguration> pricers;
    Currency base_currency = Currency::USD;
    MarketIndex base_index = MarketIndex::SOFR;
};

}  // namespace dravik
