#pragma once

#include "dravik/bootstrap/curve_configuration.hpp"
#include "dravik/quotes/stored_quotes.hpp"

// The market of the benchmarks: thirty SOFR overnight-index swaps from one week to fifty years.
namespace dravik {

inline constexpr Date sofr_market_date = Date::from_ymd(2025, 3, 10);

/// "OIS_USD_SOFR_1W" at 4.3%, and each longer one 2 basis points lower.
StoredQuotes sofr_quotes();

/// Log-linear, with the quotes in order of tenor.
CurveConfiguration sofr_curve_configuration();

}  // namespace dravik
