#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "dravik/core/result.hpp"
#include "dravik/instruments/cashflows/leg.hpp"
#include "dravik/instruments/date_or_tenor.hpp"
#include "dravik/instruments/schedule_conventions.hpp"

namespace dravik {

enum class LegRateType : std::uint8_t { Fixed, Floating };

/// How a leg's principal is advanced and repaid, with the order of its cash flows.
enum class LegStructure : std::uint8_t {
    /// The disbursement, one redemption at the end, the coupons.
    Bullet,
    /// The disbursement, fixed coupons, redemptions that bring each period's payment to the same total.
    EqualPayments,
    /// The disbursement, the coupons, equal redemptions.
    EqualPrincipal,
    /// The disbursement and one redemption at the end.
    PrincipalOnly,
    /// The given disbursements, then the given redemptions, each by date.
    Custom,
};

/// Coupons are paid at the end of their accrual period. A notional may be zero or negative.
struct MakeLeg {
    std::size_t leg_index = 0;
    std::optional<LegStructure> structure;
    std::optional<TradeSide> side;
    AssetClass asset_class{};
    std::optional<Currency> currency;
    std::optional<MarketIndex> discount_index;
    std::optional<double> notional;

    /// A leg has no `build_using`: a tenor in any of these is refused.
    DateOrTenor start;
    DateOrTenor end;
    DateOrTenor first_coupon;
    std::optional<Frequency> payment_frequency;
    /// By default a `Bullet` schedule is generated forward, and any other backward.
    ScheduleConventions schedule;

    std::optional<LegRateType> rate_type;
    std::optional<InterestRate> fixed_rate;
    std::optional<MarketIndex> forward_index;
    std::optional<double> spread;
    /// By default the index's.
    std::optional<DayCounter> floating_day_counter;
    /// Bounds of the index rate, to which the spread is then added.
    std::optional<double> floorlet_strike;
    std::optional<double> caplet_strike;

    /// For `Custom`. The two must have the same total.
    std::optional<std::map<Date, double>> disbursements;
    std::optional<std::map<Date, double>> redemptions;

    Result<Leg> build() const;
};

}  // namespace dravik
