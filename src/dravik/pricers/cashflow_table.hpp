#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/instruments/cashflows/leg.hpp"

namespace dravik {

struct RateConvention {
    Frequency frequency{};
    Compounding compounding{};

    friend constexpr bool operator==(RateConvention, RateConvention) = default;
};

/// The terms of a coupon.
struct CashflowDetails {
    /// These two are for fixed coupons.
    std::optional<double> coupon_rate;
    std::optional<RateConvention> rate_convention;

    std::optional<double> spread;
    std::optional<CouponFormula> payoff;
    std::optional<OvernightCouponConventions> overnight_conventions;
    /// The coupon's own index.
    std::optional<MarketIndex> fixing_index;
    /// The forward index of the coupon's leg.
    std::optional<MarketIndex> coupon_index;

    /// Negative on a leg that is paid.
    double signed_notional = 0.0;
    Date accrual_start;
    Date accrual_end;
    DayCounter day_counter{};
};

struct CashflowRow {
    Date payment_date;
    CashflowType type{};
    /// Undiscounted, in the row's currency, and positive when it is received.
    double amount = 0.0;
    /// The index rate with which the amount was computed.
    std::optional<double> fixing;
    /// A year fraction; 0 for principal.
    double accrual = 0.0;
    Currency currency{};
    /// No pricer fills these two: the bounds of a coupon show in its payoff.
    std::optional<double> floor;
    std::optional<double> cap;
    /// The position of the leg, counted from 0.
    std::size_t leg = 0;
    /// Present for coupons.
    std::optional<CashflowDetails> details;
};

using CashflowTable = std::vector<CashflowRow>;

/// The row of a flow on the leg at `position`. A coupon that follows an index needs the fixing at which it was valued.
/// Fails for anything but coupons, redemptions, disbursements and constant amounts.
Result<CashflowRow> cashflow_row(const Cashflow& cashflow, std::optional<double> fixing, const Leg& leg,
                                 std::size_t position);

/// Every flow of every leg, in their own order. `fixings` has one rate for each coupon that follows an index, in that
/// same order.
Result<CashflowTable> build_cashflow_table(std::span<const Leg> legs, std::span<const double> fixings);

}  // namespace dravik
