#pragma once

#include <optional>

#include "dravik/ad/real.hpp"
#include "dravik/indices/interest_rate.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/indices/overnight_coupon_conventions.hpp"
#include "dravik/instruments/cashflows/coupon_formula.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/day_counter.hpp"

// Coupons are made from a `CouponDefinition`. None holds a fixing: a valuation finds it with `coupon_fixing`, keeps it
// to itself and hands it to `amount`. Amounts carry the sign of the notional; the leg's side is the pricer's to apply.
namespace dravik {

struct CouponPeriod {
    double notional = 0.0;
    Date accrual_start;
    Date accrual_end;
    Date payment_date;
};

struct Coupon : CouponPeriod {
    Coupon(const CouponPeriod& period, DayCounter counter)
        : CouponPeriod(period),
          day_counter(counter),
          year_fraction(dravik::year_fraction(counter, period.accrual_start, period.accrual_end)) {}

    /// What the coupon pays for each unit of its rate.
    double exposure() const { return year_fraction * notional; }
    double exposure_for_period(Date start, Date end) const {
        return dravik::year_fraction(day_counter, start, end) * notional;
    }

    DayCounter day_counter;
    /// Of the accrual period.
    double year_fraction;
};

/// Pays simple interest, whatever the compounding of its rate.
struct FixedRateCoupon : Coupon {
    InterestRate rate;

    double amount() const { return rate.rate * exposure(); }
    double amount_for_period(Date start, Date end) const { return rate.rate * exposure_for_period(start, end); }
};

struct IndexedCoupon : Coupon {
    MarketIndex market_index;
    double spread = 0.0;
    /// Present when the coupon's fixing is made up of daily observations under conventions of its own.
    std::optional<OvernightCouponConventions> overnight_conventions;
};

struct FloatingRateCoupon : IndexedCoupon {
    template <Number N>
    N rate(const N& fixing) const {
        return fixing + spread;
    }

    template <Number N>
    N amount(const N& fixing) const {
        return rate(fixing) * exposure();
    }

    double amount_for_period(double fixing, Date start, Date end) const {
        return rate(fixing) * exposure_for_period(start, end);
    }
};

struct OptionEmbeddedCoupon : IndexedCoupon {
    CouponFormula payoff;

    template <Number N>
    N rate(const N& fixing) const {
        return payoff.evaluate(fixing) + spread;
    }

    template <Number N>
    N amount(const N& fixing) const {
        return rate(fixing) * exposure();
    }

    double amount_for_period(double fixing, Date start, Date end) const {
        return rate(fixing) * exposure_for_period(start, end);
    }
};

}  // namespace dravik
