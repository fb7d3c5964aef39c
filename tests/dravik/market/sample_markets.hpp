#pragma once

#include <string>
#include <vector>

#include "dravik/market/market_inputs.hpp"
#include "tests/dravik/bootstrap/quote_sheet.hpp"

namespace dravik {

/// Monday, 10 March 2025.
inline constexpr Date sample_market_date = sofr_market_date;

/// Based on USD and SOFR, with nothing in it yet.
MarketInputs empty_market(Date evaluation_date = sample_market_date);

/// Answers their identifiers, for a configuration.
std::vector<std::string> add_quotes(MarketInputs& market, const QuoteRows& quotes);

/// The quotes and their curve. The configuration can be changed until the next curve is added.
CurveConfiguration& add_curve(MarketInputs& market, const MarketIndex& index, const QuoteRows& quotes);

/// Its factors are exp(-rate t) under Actual365, from zero rates quoted at 1, 10 and 60 years.
void add_flat_curve(MarketInputs& market, const MarketIndex& index, Currency currency, double rate);

void add_fixing(MarketInputs& market, const MarketIndex& index, Date date, double value);

/// SOFR alone, bootstrapped from eight OIS quotes out to 30 years.
MarketInputs usd_market();

/// `usd_market` with TermSOFR3m, ESTR, EURIBOR6m, the curve of euros under dollar collateral, and EUR/USD at 1.08.
MarketInputs usd_and_eur_market();

}  // namespace dravik
