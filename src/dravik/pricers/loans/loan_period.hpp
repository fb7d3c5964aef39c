#pragma once

#include <optional>
#include <vector>

#include "dravik/ad/real.hpp"
#include "dravik/core/result.hpp"
#include "dravik/instruments/loans/loan_trade.hpp"
#include "dravik/pricers/loans/prepayment.hpp"

namespace dravik {

/// A valuation's working copy of one period of a loan, which must outlive it.
struct LoanPeriod {
    /// What `LoanOutlook` has read for the period. A fair-rate search values it many times and reads it once.
    struct Readings {
        std::optional<Real> survival;
        std::optional<Real> discount;
        std::optional<PrepaymentPeriod> prepayment_period;
        std::optional<Real> prepayment;
    };

    /// The contract's coupon, and the same as its common part.
    const Cashflow* cashflow;
    const Coupon* coupon;
    /// The index rate, unless the coupon is fixed.
    std::optional<Real> fixing;

    /// The contract's all-in rate and schedule, until a fair-rate search tries others.
    Real rate;
    double principal = 0.0;
    double redemption = 0.0;

    Readings readings;
};

/// The periods that are paid after the evaluation date, each with its index observed.
Result<std::vector<LoanPeriod>> unpaid_periods(const LoanTrade& loan, const InstrumentMarket& market);

/// The observations of those periods whose stored fixings the market will be asked for.
std::vector<IndexObservation> past_observations(const LoanTrade& loan, const InstrumentMarket& market);

}  // namespace dravik
