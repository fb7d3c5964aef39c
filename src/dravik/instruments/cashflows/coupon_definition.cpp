/*
 * Checks the rate terms that a leg's coupons share, then stamps out coupons from them. `make`
 * validates the rate and settles the day counter once, so that `coupon` needs only a period and
 * cannot fail for its terms. `checked_coupon` adds a test of the period before it calls `coupon`.
 */
#include "dravik/instruments/cashflows/coupon_definition.hpp"

#include <cmath>
#include <utility>

#include "dravik/indices/rate_index.hpp"

namespace dravik {
namespace {

Result<> check_finite(double rate) {
    if (!std::isfinite(rate)) return fail::invalid_value("Coupon rates and spreads must be finite");
    return {};
}

// A negative lookback and an index that is not overnight both fall through to the same failure.
Result<> check_overnight(const OvernightCouponConventions& conventions, const MarketIndex& market_index) {
    if (conventions.lookback_days >= 0) {
        DRAVIK_TRY(const RateIndex index, market_index.rate_index());
        if (index.is_overnight()) return {};
    }
    return fail::invalid_value("Invalid overnight coupon conventions or index");
}

Result<> validate(const FloatingRate& rate) {
    if (rate.payoff) DRAVIK_CHECK(rate.payoff->validate());
    DRAVIK_CHECK(check_finite(rate.spread));
    if (rate.overnight_conventions) DRAVIK_CHECK(check_overnight(*rate.overnight_conventions, rate.market_index));
    return {};
}

Result<DayCounter> day_counter_of(const FloatingRate& rate) {
    if (rate.day_counter) return *rate.day_counter;
    // A payoff does not get this default, so on an index that is no rate index it needs a day
    // counter of its own.
    if (!rate.payoff && !rate.market_index.is_rate_index()) return DayCounter::Actual360;
    DRAVIK_TRY(const RateIndex index, rate.market_index.rate_index());
    return index.rate_definition().day_counter;
}

}  // namespace

FloatingRate floating_coupon_template(MarketIndex index, double spread, std::optional<double> floor,
                                      std::optional<double> cap) {
    FloatingRate rate{.market_index = std::move(index), .spread = spread};
    // The payoff bounds the index before the spread is added, so the spread is taken off each
    // bound. With a spread of 0.01, an all-in floor of 0.03 becomes an index floor of 0.02, and an
    // index of 0.005 then pays 0.02 + 0.01 = 0.03.
    if (floor) *floor -= spread;
    if (cap) *cap -= spread;
    if (floor || cap) rate.payoff = CouponFormula::bounded_index(floor, cap);
    return rate;
}

Result<CouponDefinition> CouponDefinition::make(Rate rate) {
    if (const auto* fixed = std::get_if<InterestRate>(&rate)) {
        DRAVIK_CHECK(check_finite(fixed->rate));
        return CouponDefinition(*fixed, fixed->definition.day_counter);
    }
    const auto& floating = std::get<FloatingRate>(rate);
    DRAVIK_CHECK(validate(floating));
    DRAVIK_TRY(const DayCounter day_counter, day_counter_of(floating));
    // `floating` refers into `rate`, so its last use must come before this move.
    return CouponDefinition(std::move(rate), day_counter);
}

Cashflow CouponDefinition::coupon(const CouponPeriod& period) const {
    const Coupon accrual(period, day_counter_);
    if (const auto* fixed = std::get_if<InterestRate>(&rate_)) return FixedRateCoupon{accrual, *fixed};

    const auto& floating = std::get<FloatingRate>(rate_);
    IndexedCoupon indexed{accrual, floating.market_index, floating.spread, floating.overnight_conventions};
    if (floating.payoff) return OptionEmbeddedCoupon{std::move(indexed), *floating.payoff};
    return FloatingRateCoupon{std::move(indexed)};
}

Result<Cashflow> CouponDefinition::checked_coupon(const CouponPeriod& period) const {
    // The finite test is needed for infinity, which would pass as positive.
    const bool has_notional = std::isfinite(period.notional) && period.notional > 0.0;
    if (!has_notional || period.accrual_start >= period.accrual_end || period.payment_date < period.accrual_end)
        return fail::invalid_value("Invalid coupon notional or accrual period");
    return coupon(period);
}

}  // namespace dravik
