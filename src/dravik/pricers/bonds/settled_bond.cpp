/*
 * Walks the flows of a leg and gathers what is still to come after settlement, the interest
 * accrued by then and the fixing of each indexed coupon. One BondProjection is shown every flow in
 * leg order and builds up its state as it goes. Its finish then checks the result, sorts it and
 * moves it out, so it must come last.
 */
#include "dravik/pricers/bonds/settled_bond.hpp"

#include <algorithm>
#include <concepts>
#include <optional>
#include <utility>

#include "dravik/instruments/cashflows/coupon_fixing.hpp"

namespace dravik {
namespace {

/// Is shown the flows of a leg one by one.
class BondProjection {
public:
    BondProjection(Date settlement_date, const InstrumentMarket& market)
        : settlement_date_(settlement_date), market_(market) {}

    Result<> operator()(const FixedRateCoupon& coupon) {
        if (is_accruing(coupon)) accrued_interest_ = coupon.amount_for_period(coupon.accrual_start, settlement_date_);
        return receive(coupon.amount(), coupon.payment_date);
    }

    template <std::derived_from<IndexedCoupon> Kind>
    Result<> operator()(const Kind& coupon) {
        DRAVIK_TRY(const Real fixing, coupon_fixing(coupon, market_));
        // Stored even for a coupon already paid, because the cash-flow table covers the whole leg
        // and matches fixings to coupons by their order.
        bond_.fixings.push_back(value_of(fixing));
        if (is_accruing(coupon))
            accrued_interest_ = coupon.amount_for_period(value_of(fixing), coupon.accrual_start, settlement_date_);
        return receive(coupon.amount(fixing), coupon.payment_date);
    }

    Result<> operator()(const Redemption& flow) {
        // With 40 redeemed on the settlement date and 60 later, 60 is outstanding.
        if (flow.payment_date > settlement_date_) bond_.outstanding_principal += flow.amount;
        return receive(flow.amount, flow.payment_date);
    }

    // Accepted but left out: it counts neither as a flow nor against the outstanding principal.
    Result<> operator()(const Disbursement&) { return {}; }

    // The non-template overloads win for the types they name, so only the remaining dated amounts
    // end here.
    template <CashflowType Type>
    Result<> operator()(const DatedAmount<Type>&) {
        return fail::invalid_value(
            "Bond pricing engines support fixed, floating, capped/floored coupons and redemptions only");
    }

    Result<SettledBond> finish() && {
        if (bond_.cashflows.empty()) return fail::invalid_value("Bond has no cashflows after settlement");
        // Negated so that a NaN fails as well.
        if (!(bond_.outstanding_principal > 0.0))
            return fail::invalid_value("Bond has no outstanding principal after settlement");
        // Flows of the same date keep their order in the leg. The yield's lower bound reads the
        // last flow as the latest.
        std::ranges::stable_sort(bond_.cashflows, {}, &BondCashflow::payment_date);
        bond_.accrued_interest = accrued_interest_.value_or(0.0);
        return std::move(bond_);
    }

private:
    /// Only the first coupon that spans the settlement date counts.
    bool is_accruing(const Coupon& coupon) const {
        // Both ends are excluded: at the start nothing has accrued yet, and at the end the period
        // is complete.
        return !accrued_interest_ && coupon.accrual_start < settlement_date_ && settlement_date_ < coupon.accrual_end;
    }

    Result<> receive(const Real& amount, Date payment_date) {
        if (payment_date > settlement_date_) bond_.cashflows.push_back({amount, payment_date});
        return {};
    }

    Date settlement_date_;
    const InstrumentMarket& market_;
    SettledBond bond_;
    // Empty until a coupon spans the settlement date. An optional tells that apart from a coupon
    // that accrued zero.
    std::optional<double> accrued_interest_;
};

}  // namespace

Result<SettledBond> SettledBond::project(const Leg& leg, Date settlement_date, const InstrumentMarket& market) {
    BondProjection projection(settlement_date, market);
    for (const Cashflow& cashflow : leg.cashflows)
        DRAVIK_CHECK(std::visit(projection, cashflow));
    return std::move(projection).finish();
}

}  // namespace dravik
