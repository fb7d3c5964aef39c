/*
 * Builds the sample inputs that market tests start from. Quotes go into the market's store, and a
 * curve configuration refers to them by identifier, so the helpers fill both sides together. The
 * larger markets are made by adding curves to the smaller ones, and nothing is bootstrapped here.
 */
#include "tests/dravik/market/sample_markets.hpp"

#include <memory>
#include <utility>

namespace dravik {

MarketInputs empty_market(Date evaluation_date) {
    return {.quotes = StoredQuotes(evaluation_date)};
}

// Identifiers come back in the order of the rows, and each quote has a mid and no other level
// given.
std::vector<std::string> add_quotes(MarketInputs& market, const QuoteRows& quotes) {
    std::vector<std::string> identifiers;
    for (const auto& [identifier, mid] : quotes) {
        market.quotes.insert(mid_quote(identifier, mid));
        identifiers.push_back(identifier);
    }
    return identifiers;
}

CurveConfiguration& add_curve(MarketInputs& market, const MarketIndex& index, const QuoteRows& quotes) {
    return market.curve_configurations.emplace_back(
        CurveConfiguration{.market_index = index, .quotes = add_quotes(market, quotes)});
}

// Equal zero rates at all three nodes make linear interpolation give the same rate between them.
void add_flat_curve(MarketInputs& market, const MarketIndex& index, Currency currency, double rate) {
    CurveConfiguration curve{
        .market_index = index, .day_counter = DayCounter::Actual365, .interpolator = Interpolator::Linear};
    for (const int tenor : {1, 10, 60}) {
        const std::string identifier = formatted("zerorate_{}_{}_{}Y", currency, identifier_field(index), tenor);
        Quote quote = mid_quote(identifier, rate);
        // No identifier can name an equity.
        quote.details.market_index = index;
        market.quotes.insert(std::move(quote));
        curve.quotes.push_back(identifier);
    }
    market.curve_configurations.push_back(std::move(curve));
}

// The store is shared and const, so it is copied, extended and replaced. Inputs copied earlier
// keep the fixings they had; a market without a store starts from an empty one.
void add_fixing(MarketInputs& market, const MarketIndex& index, Date date, double value) {
    FixingStore fixings = market.fixings ? *market.fixings : FixingStore();
    fixings.insert(index, date, value);
    market.fixings = std::make_shared<const FixingStore>(std::move(fixings));
}

MarketInputs usd_market() {
    MarketInputs market = empty_market();
    // Tests count these eight rows as the work of building SOFR, so adding or removing one changes
    // their expected numbers.
    add_curve(market, MarketIndex::SOFR,
              {{"ois_USD_SOFR_3M", 0.0432},
               {"ois_USD_SOFR_1Y", 0.0405},
               {"ois_USD_SOFR_2Y", 0.0385},
               {"ois_USD_SOFR_3Y", 0.0378},
               {"ois_USD_SOFR_5Y", 0.0381},
               {"ois_USD_SOFR_7Y", 0.0388},
               {"ois_USD_SOFR_10Y", 0.0396},
               {"ois_USD_SOFR_30Y", 0.0390}});
    return market;
}

MarketInputs usd_and_eur_market() {
    MarketInputs market = usd_market();
    market.fx.insert(Currency::EUR, Currency::USD, 1.08);
    add_curve(market, MarketIndex::TermSOFR3m,
              {{"fixedratedeposit_USD_TermSOFR3m_3M", 0.0436},
               {"swap_USD_TermSOFR3m_2Y", 0.0391},
               {"swap_USD_TermSOFR3m_5Y", 0.0388},
               {"swap_USD_TermSOFR3m_10Y", 0.0404}});
    add_flat_curve(market, MarketIndex::ESTR, Currency::EUR, 0.024);
    // These swaps exchange ESTR for SOFR, so the curve needs both of those. The quotes are
    // spreads: -0.0010 is minus ten basis points.
    add_curve(market, MarketIndex::collateral(Currency::EUR, Currency::USD),
              {{"floatfloatcrosscurrencyswap_EUR_ESTR_SOFR_USD_1Y", -0.0010},
               {"floatfloatcrosscurrencyswap_EUR_ESTR_SOFR_USD_5Y", -0.0015},
               {"floatfloatcrosscurrencyswap_EUR_ESTR_SOFR_USD_10Y", -0.0018}});
    add_curve(market, MarketIndex::EURIBOR6m,
              {{"fixedratedeposit_EUR_EURIBOR6m_6M", 0.0245},
               {"swap_EUR_EURIBOR6m_2Y", 0.0238},
               {"swap_EUR_EURIBOR6m_5Y", 0.0252},
               {"swap_EUR_EURIBOR6m_10Y", 0.0270}});
    return market;
}

}  // namespace dravik
