/*
 * Builds an equity forward from optional inputs, with a leftover tenor or empty delivery date
 * refused before absent inputs are looked for. With a market, the delivery is resolved first and
 * the same build follows.
 */
#include "dravik/instruments/equity/equity_forward.hpp"

#include "dravik/instruments/required_inputs.hpp"

namespace dravik {

Result<EquityForwardTrade> MakeEquityForward::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeEquityForward", {delivery}));
    DRAVIK_CHECK(check_required({{"Identifier", identifier},
                                 {"Market index", market_index},
                                 {"Delivery date", delivery.date},
                                 {"Strike", strike},
                                 {"Currency", currency}}));
    // The checks above make these dereferences valid.
    return EquityForwardTrade{
        .identifier = *identifier,
        .market_index = *market_index,
        .strike = *strike,
        .delivery_date = *delivery.date,
        .day_counter = day_counter.value_or(DayCounter::Actual360),
        .currency = *currency,
    };
}

Result<EquityForwardTrade> MakeEquityForward::build_using(const InstrumentMarket& market) const {
    // Resolves the delivery in a copy, so this maker keeps its tenor.
    return build_at_resolved_date(*this, &MakeEquityForward::delivery, "delivery_date", market);
}

}  // namespace dravik
