/*
 * Reads growth and forward rates off an index's curve as ratios of discount factors. One delay,
 * set when the projection is built, is applied to all its dates, so a term that began before the
 * evaluation date keeps its number of days.
 */
#include "dravik/instruments/cashflows/index_projection.hpp"

#include <algorithm>

#include "dravik/indices/interest_rate.hpp"
#include "dravik/indices/rate_index.hpp"

namespace dravik {

// With an evaluation date of 10 March, a first day of 1 March gives a delay of 9, and a term from
// 1 March to 1 June is read from 10 March to 10 June. A later first day gives a negative
// difference, which is cut to 0.
IndexProjection::IndexProjection(const MarketIndex& index, const InstrumentMarket& market, Date first_day)
    : index_(index), market_(market), delay_days_(std::max(0, market.evaluation_date().days_since(first_day))) {}

Result<Date> IndexProjection::delayed(Date date) const {
    if (delay_days_ == 0) return date;
    return date.advance(days(delay_days_));
}

Result<Real> IndexProjection::growth(Date start, Date end) const {
    DRAVIK_TRY(const Date from, delayed(start));
    DRAVIK_TRY(const Date to, delayed(end));
    DRAVIK_TRY(const Real opening, market_.discount(index_, from));
    DRAVIK_TRY(const Real closing, market_.discount(index_, to));
    // Discount factors of 0.99 at the start and 0.97 at the end give a growth of about 1.0206.
    return opening / closing;
}

Result<Real> implied_index_rate(const MarketIndex& index, const Real& growth, Date start, Date end) {
    // The index's conventions, not the curve's: the bootstrap implied its quotes under them.
    DRAVIK_TRY(const RateIndex conventions, index.rate_index());
    return implied_rate(growth, conventions.rate_definition(), start, end);
}

Result<Real> projected_index_rate(const MarketIndex& index, Date start, Date end, const InstrumentMarket& market) {
    const IndexProjection projection(index, market, start);
    // growth delays its dates itself, so it takes the original ones; passing the delayed ones
    // would shift them twice. The rate is then implied over the delayed dates, because those are
    // the days the growth was read over.
    DRAVIK_TRY(const Real growth, projection.growth(start, end));
    DRAVIK_TRY(const Date from, projection.delayed(start));
    DRAVIK_TRY(const Date to, projection.delayed(end));
    return implied_index_rate(index, growth, from, to);
}

}  // namespace dravik
