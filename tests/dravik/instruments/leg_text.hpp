#pragma once

#include <string>
#include <vector>

#include "dravik/instruments/cashflows/leg.hpp"

namespace dravik {

using Flows = std::vector<std::string>;

/// "Redemption 100 2026-01-15" and "FixedRateCoupon 100 2025-01-15 2026-01-15", with " paid 2026-01-20" after a coupon
/// that is not paid at its end.
Flows flows_of(const Leg& leg);

/// The accrual boundaries of the leg's coupons.
std::vector<Date> accrual_dates(const Leg& leg);

template <class Kind>
std::vector<Kind> all_of_kind(const Leg& leg) {
    std::vector<Kind> flows;
    for (const Cashflow& cashflow : leg.cashflows)
        if (const Kind* flow = as<Kind>(cashflow)) flows.push_back(*flow);
    return flows;
}

}  // namespace dravik
