#pragma once

#include <string_view>

#include "tests/dravik/pricers/pricing_checks.hpp"

namespace dravik {

/// Black volatilities at every pair of these expiries and strikes, quoted as `<start>_<expiry>_Absolute_<strike><end>`.
struct SurfaceQuotes {
    std::string_view start;
    std::string_view end;
    std::vector<std::string_view> expiries;
    std::vector<double> strikes;
    /// Of the first quote. Each later one is higher by `rise`.
    double volatility = 0.2;
    double rise = 0.0;
};

/// The configuration can be changed until the next surface is added.
VolatilityConfiguration& add_surface(MarketInputs& market, const MarketIndex& index, const SurfaceQuotes& quotes);

/// Flat curves: SOFR at 5%, and euros under dollar collateral at 2%. EUR/USD is 1.08.
MarketInputs flat_usd_and_eur_market();

inline Date sample_date_after(int days) {
    return sample_market_date.add_days(days);
}

/// The same position, traded on another day.
AnyPosition traded_on(AnyPosition position, Date trade_date);

}  // namespace dravik
