/*
 * Generates the SOFR swap configuration from a list of tenors, then prices its identifiers in the
 * same order.
 */
#include "tests/dravik/bootstrap/sofr_market.hpp"

#include "tests/dravik/bootstrap/quote_sheet.hpp"

namespace dravik {

CurveConfiguration sofr_curve_configuration() {
    CurveConfiguration configuration{.market_index = MarketIndex::SOFR};
    for (const char* tenor :
         {"1W", "2W", "3W", "1M", "2M", "3M",  "4M",  "5M",  "6M",  "9M",  "1Y",  "18M", "2Y",  "3Y",  "4Y",
          "5Y", "6Y", "7Y", "8Y", "9Y", "10Y", "11Y", "12Y", "15Y", "20Y", "25Y", "30Y", "35Y", "40Y", "50Y"})
        configuration.quotes.push_back(formatted("OIS_USD_SOFR_{}", tenor));
    return configuration;
}

StoredQuotes sofr_quotes() {
    StoredQuotes quotes(sofr_market_date);
    // The size is read before the insert, so it is the zero-based position: 0.043 for 1W, 0.0428
    // for 2W and 0.0372 for 50Y.
    for (const std::string& identifier : sofr_curve_configuration().quotes)
        quotes.insert(mid_quote(identifier, 0.043 - 0.0002 * static_cast<double>(quotes.size())));
    return quotes;
}

}  // namespace dravik
