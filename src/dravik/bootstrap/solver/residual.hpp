#pragma once

#include <vector>

#include "dravik/bootstrap/solver/factor_table.hpp"
#include "dravik/instruments/cashflows/coupons.hpp"

namespace dravik {

/// By how much the curves misprice one calibration instrument, as a sum of terms over a `FactorTable`. Schedules,
/// calendars and day counters were dealt with when it was compiled; below, P is a factor of the table.
struct Residual {
    using Slot = FactorTable::Slot;

    /// amount P(paid)
    struct Payment {
        double amount;
        Slot paid;
    };

    /// amount (P(start) / P(end) - 1) P(paid)
    struct Growth {
        double amount;
        Slot start;
        Slot end;
        Slot paid;
    };

    /// The same, with the rate that the ratio implies over `time` in place of its excess over 1.
    struct ForwardRate : Growth {
        RateDefinition definition;
        double time;
    };

    /// amount rate P(paid), where the rate is that of an overnight coupon whose days do not multiply to one ratio.
    struct DailyRate {
        double amount;
        const FloatingRateCoupon* coupon;
        FactorTable::CurveId forward_curve;
        Slot paid;
    };

    /// Appends its derivatives by slot. Daily rates add the factors that they read to the table.
    Result<double> evaluate(FactorTable& factors, const BootstrapEnvironment& environment,
                            std::vector<Weight>& by_slot) const;

    /// The derivative with respect to the quoted level.
    double quote_sensitivity(const FactorTable& factors) const;

    std::vector<Payment> payments;
    std::vector<Growth> growths;
    std::vector<ForwardRate> forward_rates;
    std::vector<DailyRate> daily_rates;
    /// What the payments gain for each unit of the quoted level.
    std::vector<Payment> annuity;
    /// The size of the instrument in the residual's units.
    double notional = 1.0;
};

}  // namespace dravik
