#pragma once

#include "dravik/ad/real.hpp"
#include "dravik/core/result.hpp"
#include "dravik/instruments/cashflows/coupons.hpp"
#include "dravik/instruments/instrument_market.hpp"

namespace dravik {

/// Whether the coupon's daily rates, when all are projected, compound to exactly P(accrual start) / P(accrual end).
Result<bool> telescopes(const IndexedCoupon& coupon, const OvernightCouponConventions& conventions);

/// The compounded or averaged daily rates as a simple rate under the coupon's day counter, without the spread. Where
/// the spread compounds daily, it is the rate that pays the compounded total once the spread is added back.
Result<Real> overnight_rate(const IndexedCoupon& coupon, const OvernightCouponConventions& conventions,
                            const InstrumentMarket& market);

/// What 1 grows to over the accrual period by plain daily compounding of the index.
Result<Real> overnight_growth(const IndexedCoupon& coupon, const InstrumentMarket& market);

}  // namespace dravik
