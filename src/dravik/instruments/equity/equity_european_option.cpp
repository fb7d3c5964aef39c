/*
 * Builds an equity option contract from optional inputs, refusing a leftover tenor or an empty
 * expiry first and absent inputs next. With a market, the expiry is resolved before the same build
 * runs.
 */
#include "dravik/instruments/equity/equity_european_option.hpp"

#include "dravik/instruments/required_inputs.hpp"

namespace dravik {

Result<EquityEuropeanOptionTrade> MakeEquityEuropeanOption::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeEquityEuropeanOption", {expiry}));
    DRAVIK_CHECK(check_required({{"Identifier", identifier},
                                 {"Market index", market_index},
                                 {"Expiry date", expiry.date},
                                 {"Strike", strike},
                                 {"Option type", option_type},
                                 {"Currency", currency}}));
    // Only the day counter may be absent at this point.
    return EquityEuropeanOptionTrade{
        .identifier = *identifier,
        .strike = *strike,
        .market_index = *market_index,
        .expiry_date = *expiry.date,
        .option_type = *option_type,
        .day_counter = day_counter.value_or(DayCounter::Actual360),
        .currency = *currency,
    };
}

Result<EquityEuropeanOptionTrade> MakeEquityEuropeanOption::build_using(const InstrumentMarket& market) const {
    // The member pointer selects the date to resolve in the helper's copy of the maker, and the
    // name is used in its errors.
    return build_at_resolved_date(*this, &MakeEquityEuropeanOption::expiry, "expiry_date", market);
}

}  // namespace dravik
