#pragma once

#include <compare>
#include <cstdint>
#include <optional>

#include "dravik/ad/real.hpp"
#include "dravik/core/result.hpp"
#include "dravik/instruments/instrument_market.hpp"
#include "dravik/time/calendar.hpp"
#include "dravik/time/frequency.hpp"

namespace dravik {

/// One term rate of an index, as a loan observes it: even an overnight index is not compounded.
struct IndexObservation {
    MarketIndex market_index;
    /// Whose stored fixing applies once it has passed.
    Date fixing_date;
    Date start;
    Date end;

    friend auto operator<=>(const IndexObservation&, const IndexObservation&) = default;
};

/// The length of one period. Fails for the three frequencies that count no periods.
Result<Period> loan_index_period(Frequency frequency);

/// The term starts on the anchor and lasts `tenor`, by default the index's own; both ends are adjusted
/// ModifiedFollowing. It is fixed `fixing_lag` business days before the anchor.
Result<IndexObservation> loan_index_observation(const MarketIndex& index, Date anchor, std::int32_t fixing_lag,
                                                std::optional<Period> tenor, const Calendar& calendar);

/// The stored fixing when the market uses that of the fixing date, else the forward rate of the term.
Result<Real> observe_index_rate(const IndexObservation& observation, const InstrumentMarket& market);

/// The same for a maker. Nothing was requested of the market beforehand, so a missing fixing fails as it words it.
Result<double> observe_loan_index_rate(const IndexObservation& observation, const InstrumentMarket& market);

}  // namespace dravik
