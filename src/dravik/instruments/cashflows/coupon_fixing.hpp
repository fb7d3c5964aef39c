#pragma once

#include <vector>

#include "dravik/ad/real.hpp"
#include "dravik/core/result.hpp"
#include "dravik/instruments/cashflows/coupons.hpp"
#include "dravik/instruments/instrument_market.hpp"

namespace dravik {

/// The index rate of a coupon, before its spread and payoff.
///
/// With overnight conventions it is their `overnight_rate`. Otherwise it is quoted as the index's fixings are: the
/// forward rate of the accrual period, or, once that has begun and fixings are anchored, the fixing of the accrual
/// start for a term index and the rate of daily compounding for an overnight index. A missing term fixing fails as
/// the market words it.
Result<Real> coupon_fixing(const IndexedCoupon& coupon, const InstrumentMarket& market);

/// The dates whose stored fixings `coupon_fixing` reads on a market that anchors them, ascending.
Result<std::vector<Date>> past_fixing_dates(const IndexedCoupon& coupon, Date evaluation_date);

}  // namespace dravik
