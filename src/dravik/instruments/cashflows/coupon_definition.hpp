#pragma once

#include <optional>
#include <variant>

#include "dravik/core/result.hpp"
#include "dravik/indices/interest_rate.hpp"
#include "dravik/instruments/cashflows/cashflow.hpp"

namespace dravik {

struct FloatingRate {
    MarketIndex market_index;
    double spread = 0.0;
    /// Makes the coupons option-embedded.
    std::optional<CouponFormula> payoff;
    /// By default the index's. A plain floating coupon on anything but a rate index then accrues Actual360.
    std::optional<DayCounter> day_counter;
    std::optional<OvernightCouponConventions> overnight_conventions;
};

/// `floor` and `cap` bound the all-in rate, index plus spread.
FloatingRate floating_coupon_template(MarketIndex index, double spread, std::optional<double> floor = std::nullopt,
                                      std::optional<double> cap = std::nullopt);

/// What the coupons of a leg have in common, checked once: all of a coupon but its notional and its dates.
class CouponDefinition {
public:
    using Rate = std::variant<InterestRate, FloatingRate>;

    /// Fails for a rate, spread or bound that is not finite, a floor above the cap, overnight conventions on an index
    /// that is not overnight or with a negative lookback, and a payoff for which no day counter can be found.
    static Result<CouponDefinition> make(Rate rate);

    const Rate& rate() const { return rate_; }
    DayCounter day_counter() const { return day_counter_; }

    /// Takes the period as it is, whatever its notional.
    Cashflow coupon(const CouponPeriod& period) const;

    /// Fails unless the notional is finite and positive, the period is not empty, and it is paid at its end or later.
    Result<Cashflow> checked_coupon(const CouponPeriod& period) const;

private:
    CouponDefinition(Rate rate, DayCounter day_counter) : rate_(std::move(rate)), day_counter_(day_counter) {}

    Rate rate_;
    DayCounter day_counter_;
};

}  // namespace dravik
