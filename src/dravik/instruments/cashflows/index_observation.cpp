/*
 * Works out which index rate a loan observes, and then reads it. loan_index_observation does the
 * date work alone and touches no market data. The observing functions ask the market about the
 * fixing date first, and turn to the index's curve only when no stored fixing applies.
 */
#include "dravik/instruments/cashflows/index_observation.hpp"

#include "dravik/indices/rate_index.hpp"
#include "dravik/instruments/cashflows/index_projection.hpp"

namespace dravik {

Result<Period> loan_index_period(Frequency frequency) {
    const Result<Period> period = tenor_of(frequency);
    // A zero length is refused like a failed lookup, since a term of that length would end on the
    // day it starts.
    if (!period || period->length == 0) return fail::invalid_value("Unsupported loan frequency");
    return period;
}

Result<IndexObservation> loan_index_observation(const MarketIndex& index, Date anchor, std::int32_t fixing_lag,
                                                std::optional<Period> tenor, const Calendar& calendar) {
    using enum BusinessDayConvention;
    if (fixing_lag < 0) return fail::invalid_value("Loan fixing lag must be nonnegative");
    if (tenor && tenor->length <= 0) return fail::invalid_value("Loan index tenor must be positive");

    // The lag is counted from the anchor as given, not from the adjusted start, so moving the
    // start to a business day does not by itself move the fixing.
    DRAVIK_TRY(const Date fixing_date, calendar.advance(anchor, days(-fixing_lag), Unadjusted));
    DRAVIK_TRY(const Date start, calendar.adjust(anchor, ModifiedFollowing));
    DRAVIK_TRY(const RateIndex conventions, index.rate_index());
    // The index's own tenor is resolved even when `tenor` is given, so an index whose frequency
    // counts no periods fails here in either case.
    DRAVIK_TRY(const Period own_tenor, loan_index_period(conventions.frequency()));
    // The tenor runs from the adjusted start. An anchor on Saturday the 15th that rolls to Monday
    // the 17th gives a three-month term aimed at the 17th, not the 15th.
    DRAVIK_TRY(const Date end, calendar.advance(start, tenor.value_or(own_tenor), ModifiedFollowing));
    return IndexObservation{index, fixing_date, start, end};
}

Result<Real> observe_index_rate(const IndexObservation& observation, const InstrumentMarket& market) {
    const auto& [index, fixing_date, start, end] = observation;
    if (market.uses_fixing_of(fixing_date)) {
        const Result<double> fixing = market.fixing(index, fixing_date);
        if (!fixing) return fail::not_found("Missing {} fixing for {}", index, fixing_date);
        return Real(*fixing);
    }
    // Only a projection needs a term of positive length. A stored fixing has been returned above
    // without its dates being compared.
    if (start >= end) return fail::invalid_value("Index observation end must follow start");
    return projected_index_rate(index, start, end, market);
}

Result<double> observe_loan_index_rate(const IndexObservation& observation, const InstrumentMarket& market) {
    if (market.uses_fixing_of(observation.fixing_date))
        return market.fixing(observation.market_index, observation.fixing_date);
    // The fixing branch was ruled out above, so this call projects the rate.
    DRAVIK_TRY(const Real rate, observe_index_rate(observation, market));
    return value_of(rate);
}

}  // namespace dravik
