#pragma once

#include <cstdint>

#include "dravik/ad/real.hpp"
#include "dravik/core/result.hpp"
#include "dravik/instruments/instrument_market.hpp"

namespace dravik {

/// An index's curve as read by an observation that begins on a given day.
///
/// A curve knows nothing before the evaluation date. An observation that began earlier and is projected all the same
/// reads the curve as if it began on that date: all its dates are delayed by the same number of days.
class IndexProjection {
public:
    /// Refers to its first two arguments.
    IndexProjection(const MarketIndex& index, const InstrumentMarket& market, Date first_day);

    Result<Date> delayed(Date date) const;

    /// What 1 grows to between two dates of the observation.
    Result<Real> growth(Date start, Date end) const;

private:
    const MarketIndex& index_;
    const InstrumentMarket& market_;
    std::int32_t delay_days_;
};

/// The rate, quoted as the index's fixings are, at which 1 grows to `growth` over the term.
Result<Real> implied_index_rate(const MarketIndex& index, const Real& growth, Date start, Date end);

/// The forward rate of the term on the index's curve, quoted as the index's fixings are.
Result<Real> projected_index_rate(const MarketIndex& index, Date start, Date end, const InstrumentMarket& market);

}  // namespace dravik
