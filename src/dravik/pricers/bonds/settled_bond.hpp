#pragma once

#include <vector>

#include "dravik/ad/real.hpp"
#include "dravik/core/result.hpp"
#include "dravik/instruments/cashflows/leg.hpp"
#include "dravik/instruments/instrument_market.hpp"

namespace dravik {

struct BondCashflow {
    Real amount;
    Date payment_date;
};

/// What the buyer of a bond receives, in its own currency.
struct SettledBond {
    /// Projects every coupon of the leg, paid or not. Fails unless some principal is repaid after the settlement date.
    static Result<SettledBond> project(const Leg& leg, Date settlement_date, const InstrumentMarket& market);

    /// Those paid strictly after the settlement date, in order of date.
    std::vector<BondCashflow> cashflows;
    double outstanding_principal = 0.0;
    /// Zero when the settlement date begins a coupon period.
    double accrued_interest = 0.0;
    /// One for each of the leg's coupons that follows an index.
    std::vector<double> fixings;
};

}  // namespace dravik
