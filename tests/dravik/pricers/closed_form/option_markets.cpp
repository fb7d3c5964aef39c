/*
 * Builds the volatility surface quotes and the flat two-currency market that option pricer tests
 * start from, and re-dates a position for them.
 */
#include "tests/dravik/pricers/closed_form/option_markets.hpp"

namespace dravik {

VolatilityConfiguration& add_surface(MarketInputs& market, const MarketIndex& index, const SurfaceQuotes& quotes) {
    QuoteRows nodes;
    // Strikes vary fastest, and the number of rows so far sets the volatility: from 0.2 with a
    // rise of 0.01, two expiries by two strikes give 0.20, 0.21, then 0.22, 0.23.
    for (const std::string_view expiry : quotes.expiries)
        for (const double strike : quotes.strikes)
            nodes.push_back({formatted("{}_{}_Absolute_{}{}", quotes.start, expiry, strike, quotes.end),
                             quotes.volatility + quotes.rise * static_cast<double>(nodes.size())});
    return market.volatility_surface_configurations.emplace_back(
        VolatilitySurfaceConfiguration{{.market_index = index, .quotes = add_quotes(market, nodes)}});
}

MarketInputs flat_usd_and_eur_market() {
    MarketInputs market = empty_market();
    market.fx.insert(Currency::EUR, Currency::USD, 1.08);
    add_flat_curve(market, MarketIndex::SOFR, Currency::USD, 0.05);
    add_flat_curve(market, MarketIndex::collateral(Currency::EUR, Currency::USD), Currency::EUR, 0.02);
    return market;
}

AnyPosition traded_on(AnyPosition position, Date trade_date) {
    std::visit([&](Holding& holding) { holding.trade_date = trade_date; }, position);
    return position;
}

}  // namespace dravik
