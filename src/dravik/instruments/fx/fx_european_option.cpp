/*
 * Builds an FX option contract from optional inputs. The expiry must be an absolute date by the
 * time `build` runs, so the route over a market resolves it first and then goes through the same
 * checks.
 */
#include "dravik/instruments/fx/fx_european_option.hpp"

#include "dravik/instruments/required_inputs.hpp"

namespace dravik {

Result<FxEuropeanOptionTrade> MakeFxEuropeanOption::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeFxEuropeanOption", {expiry}));
    DRAVIK_CHECK(check_required({{"Identifier", identifier},
                                 {"Expiry date", expiry.date},
                                 {"Strike", strike},
                                 {"Option type", option_type},
                                 {"Base currency", base_currency},
                                 {"Quote currency", quote_currency},
                                 {"FX pair", fx_pair}}));
    // The index is made from the pair, while the two currencies are copied from their own inputs,
    // so all three have to be supplied.
    return FxEuropeanOptionTrade{
        .identifier = *identifier,
        .strike = *strike,
        .market_index = MarketIndex::fx(*fx_pair),
        .expiry_date = *expiry.date,
        .option_type = *option_type,
        .day_counter = day_counter.value_or(DayCounter::Actual360),
        .base_currency = *base_currency,
        .quote_currency = *quote_currency,
    };
}

Result<FxEuropeanOptionTrade> MakeFxEuropeanOption::build_using(const InstrumentMarket& market) const {
    // A tenor is counted from the evaluation date, and the resolved copy is what gets built.
    return build_at_resolved_date(*this, &MakeFxEuropeanOption::expiry, "expiry_date", market);
}

}  // namespace dravik
