#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/instruments/cashflows/index_observation.hpp"
#include "dravik/instruments/cashflows/leg.hpp"
#include "dravik/instruments/loans/amortization.hpp"
#include "dravik/instruments/loans/prepayment_model.hpp"

namespace dravik {

/// A loan as its lender holds it.
struct LoanTrade {
    static constexpr std::string_view kind = "Loan";

    std::string identifier;
    double notional = 0.0;
    /// The advance, then each period's coupon followed by the principal that the period repays, if any.
    Leg leg;
    /// One for each coupon, in order: absent for a fixed one.
    std::vector<std::optional<IndexObservation>> observations;
    LoanRepayment repayment;
    /// The annual rate at which the instalments were sized.
    std::optional<double> initial_amortization_rate;
    PrepaymentModel prepayment;
    /// The borrower's. Without one the borrower never defaults.
    std::optional<MarketIndex> credit_index;
    /// The share of the outstanding principal that the lender gets back after a default.
    double recovery = 0.0;

    Date start_date() const { return leg.first_payment_date; }

    /// Whether the terms are in range and the flows make one loan: advanced once, accruing without a gap on what is
    /// outstanding, and repaid in full. A pricer relies on it.
    Result<> validate() const;
};

/// A coupon must accrue on the outstanding principal, from the end of the period before it.
Result<> check_loan_coupons_contiguous(double outstanding, const CouponPeriod& coupon, Date previous_accrual_end);

}  // namespace dravik
