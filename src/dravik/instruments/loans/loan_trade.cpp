/*
 * Checks that a loan's terms and cashflows describe one consistent loan. `LoanTrade::validate`
 * tests the terms, then passes the cashflows in leg order to a `PrincipalAudit`, which carries the
 * outstanding principal, the last coupon and a count of coupons from one flow to the next. The
 * closing call to `finish` catches what no single flow can show, such as principal left unpaid.
 */
#include "dravik/instruments/loans/loan_trade.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "dravik/core/text.hpp"

namespace dravik {
namespace {

/// As a share of the principal.
constexpr double principal_tolerance = 1e-10;

/// Follows the outstanding principal through a loan's flows, which it visits in order.
class PrincipalAudit {
public:
    // The tolerance is fixed by the original principal and does not shrink as the loan is repaid:
    // 0.0001 on 1,000,000.
    explicit PrincipalAudit(const LoanTrade& loan)
        : loan_(loan), tolerance_(principal_tolerance * loan.notional), outstanding_(loan.notional) {}

    Result<> operator()(const Disbursement& advance) {
        const bool is_principal = std::abs(advance.amount - loan_.notional) <= tolerance_;
        // A coupon ahead of the advance gets through `accrue`, but it sets `last_coupon_`, so the
        // advance is then refused here. If no advance follows at all, `finish` refuses the loan.
        if (is_advanced_ || last_coupon_ || advance.payment_date != loan_.start_date() || !is_principal)
            return fail::invalid_value("Loan leg requires one initial principal advance");
        is_advanced_ = true;
        return {};
    }

    Result<> operator()(const FixedRateCoupon& coupon) {
        // The coupon count is also the index of the next observation, so the bound is tested
        // before the entry is read.
        if (coupons_ == loan_.observations.size()) return fail::invalid_value("Missing loan coupon observation entry");
        if (loan_.observations[coupons_]) return fail::invalid_value("Fixed coupons cannot require index observations");
        return accrue(coupon);
    }

    Result<> operator()(const FloatingRateCoupon& coupon) { return accrue_observed(coupon, "Floating"); }
    Result<> operator()(const OptionEmbeddedCoupon& coupon) { return accrue_observed(coupon, "Bounded floating"); }

    Result<> operator()(const Redemption& redemption) {
        // Both comparisons are false for a NaN amount, which is therefore refused.
        const bool is_owed = redemption.amount >= 0.0 && redemption.amount <= outstanding_ + tolerance_;
        if (!last_coupon_ || redemption.payment_date != last_coupon_->payment_date || !is_owed)
            return fail::invalid_value("Invalid contractual loan redemption");
        // A redemption may exceed the balance by the tolerance, and the clamp keeps that rounding
        // from leaving a negative balance for the next check.
        outstanding_ = std::max(outstanding_ - redemption.amount, 0.0);
        return {};
    }

    // Takes the dated amounts that have no overload of their own, since an exact non-template
    // overload is preferred to this one.
    template <CashflowType Type>
    Result<> operator()(const DatedAmount<Type>&) const {
        return fail::invalid_value("Loan legs require coupons, redemptions and an initial advance");
    }

    Result<> finish() const {
        // The counts must agree, so 13 observations for 12 coupons fail although each coupon found
        // its entry.
        if (is_advanced_ && last_coupon_ && coupons_ == loan_.observations.size() && outstanding_ <= tolerance_)
            return {};
        return fail::invalid_value("Loan cashflows must repay the full original principal");
    }

private:
    Result<> accrue_observed(const IndexedCoupon& coupon, std::string_view kind) {
        if (coupons_ == loan_.observations.size() || !loan_.observations[coupons_])
            return fail::invalid_value("{} loan coupon requires an observation request", kind);
        const IndexObservation& observation = *loan_.observations[coupons_];
        if (observation.market_index != coupon.market_index || observation.start >= observation.end)
            return fail::invalid_value("Invalid loan index observation");
        return accrue(coupon);
    }

    Result<> accrue(const Coupon& coupon) {
        // Periods are chained by accrual dates, not payment dates, which may have been moved to a
        // business day.
        const Date previous_end = last_coupon_ ? last_coupon_->accrual_end : loan_.start_date();
        DRAVIK_CHECK(check_loan_coupons_contiguous(outstanding_, coupon, previous_end));
        // Points into the leg's own cashflow, which outlives the audit.
        last_coupon_ = &coupon;
        ++coupons_;
        return {};
    }

    const LoanTrade& loan_;
    double tolerance_;
    double outstanding_;
    bool is_advanced_ = false;
    std::size_t coupons_ = 0;
    const Coupon* last_coupon_ = nullptr;
};

}  // namespace

Result<> LoanTrade::validate() const {
    if (leg.discount_index) return fail::invalid_value("Loan discount curves belong to the pricing policy");
    const bool has_principal = std::isfinite(notional) && notional > 0.0;
    const bool has_credit_terms =
        recovery >= 0.0 && recovery <= 1.0 && (!credit_index || credit_index->kind() == IndexKind::Credit);
    if (trim(identifier).empty() || !has_principal || !has_credit_terms)
        return fail::invalid_value("Invalid loan principal or credit terms");

    // Comes after the terms, as its tolerance needs a finite, positive notional. The same object
    // is visited by reference for each flow, so its state carries over.
    PrincipalAudit audit(*this);
    for (const Cashflow& cashflow : leg.cashflows)
        DRAVIK_CHECK(std::visit(audit, cashflow));
    return audit.finish();
}

Result<> check_loan_coupons_contiguous(double outstanding, const CouponPeriod& coupon, Date previous_accrual_end) {
    // The floor of 1.0 keeps the tolerance from vanishing as the balance nears zero. It is
    // 0.000025 on 250,000, and 1e-10 on 0.5.
    const double tolerance = std::max(outstanding, 1.0) * principal_tolerance;
    const bool is_on_principal = coupon.notional > 0.0 && std::abs(outstanding - coupon.notional) <= tolerance;
    if (is_on_principal && coupon.accrual_start == previous_accrual_end && coupon.accrual_start < coupon.accrual_end)
        return {};
    return fail::invalid_value(
        "Loan coupons must use the contractual outstanding principal and contiguous accrual periods");
}

}  // namespace dravik
