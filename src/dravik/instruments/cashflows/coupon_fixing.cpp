/*
 * Finds the index rate for a coupon and, separately, the stored fixings that this rate draws on.
 * The two functions branch alike, on overnight conventions, then on whether the accrual has begun,
 * then on the kind of index, so a change to one usually needs its match in the other.
 */
#include "dravik/instruments/cashflows/coupon_fixing.hpp"

#include "dravik/indices/rate_index.hpp"
#include "dravik/instruments/cashflows/index_projection.hpp"
#include "dravik/instruments/cashflows/overnight_rate.hpp"
#include "dravik/instruments/cashflows/overnight_schedule.hpp"

namespace dravik {
namespace {

bool is_overnight(const MarketIndex& market_index) {
    // An index that yields no rate index counts as not overnight instead of failing.
    const Result<RateIndex> index = market_index.rate_index();
    return index && index->is_overnight();
}

}  // namespace

Result<Real> coupon_fixing(const IndexedCoupon& coupon, const InstrumentMarket& market) {
    const MarketIndex& index = coupon.market_index;
    if (coupon.overnight_conventions) return overnight_rate(coupon, *coupon.overnight_conventions, market);
    if (!market.uses_fixing_of(coupon.accrual_start))
        return projected_index_rate(index, coupon.accrual_start, coupon.accrual_end, market);

    if (is_overnight(index)) {
        DRAVIK_TRY(const Real growth, overnight_growth(coupon, market));
        // The growth is not yet a rate: it is converted over the same accrual dates.
        return implied_index_rate(index, growth, coupon.accrual_start, coupon.accrual_end);
    }
    DRAVIK_TRY(const double fixing, market.fixing(index, coupon.accrual_start));
    return Real(fixing);
}

Result<std::vector<Date>> past_fixing_dates(const IndexedCoupon& coupon, Date evaluation_date) {
    // Comes before the accrual test because a lookback can place observations ahead of the accrual
    // start.
    if (coupon.overnight_conventions)
        return past_overnight_fixing_dates(coupon, *coupon.overnight_conventions, evaluation_date);
    if (coupon.accrual_start >= evaluation_date) return std::vector<Date>();
    if (is_overnight(coupon.market_index)) return past_overnight_fixing_dates(coupon, {}, evaluation_date);
    return std::vector{coupon.accrual_start};
}

}  // namespace dravik
