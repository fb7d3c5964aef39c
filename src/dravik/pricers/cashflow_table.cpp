/*
 * Builds one row for each flow, leg by leg and in the order of the flows. cashflow_row sets what
 * all kinds share, and RowFiller, dispatched by std::visit, adds the amount and any coupon
 * details. The fixings form one flat list across all legs, so they must come in the order in which
 * the indexed coupons are met. The first flow that cannot be shown fails the whole table.
 */
#include "dravik/pricers/cashflow_table.hpp"

#include <utility>

namespace dravik {
namespace {

/// Fills in what depends on the kind of a flow.
struct RowFiller {
    // A reference to the row being built, which is why the const operators can still write to it.
    CashflowRow& row;
    const Leg& leg;
    // Empty for a flow that follows no index, or when the list of fixings has run out.
    std::optional<double> fixing;

    Result<> operator()(const FixedRateCoupon& coupon) const {
        CashflowDetails& details = describe(coupon);
        details.coupon_rate = coupon.rate.rate;
        details.rate_convention = {coupon.rate.definition.frequency, coupon.rate.definition.compounding};
        return receive(coupon.amount());
    }

    Result<> operator()(const FloatingRateCoupon& coupon) const {
        if (!fixing) return fail::invalid_value("Fixing not set");
        describe_indexed(coupon).overnight_conventions = coupon.overnight_conventions;
        return receive(coupon.amount(*fixing));
    }

    Result<> operator()(const OptionEmbeddedCoupon& coupon) const {
        if (!fixing) return fail::not_found("Fixing not set");
        describe_indexed(coupon).payoff = coupon.payoff;
        return receive(coupon.amount(*fixing));
    }

    Result<> operator()(const Redemption& flow) const { return receive(flow.amount); }
    // Runs against the other flows: where sign_of gives -1, a redemption of 100 shows as -100 and
    // a disbursement of 100 as 100.
    Result<> operator()(const Disbursement& flow) const { return receive(-flow.amount); }
    Result<> operator()(const ConstantAmount& flow) const { return receive(flow.amount); }

    template <CashflowType Type>
    Result<> operator()(const DatedAmount<Type>&) const {
        return fail::invalid_value("A cash-flow table has no row for {} cashflows", Type);
    }

    Result<> receive(double amount) const {
        row.amount = amount * sign_of(leg.side);
        return {};
    }

    CashflowDetails& describe(const Coupon& coupon) const {
        row.accrual = coupon.year_fraction;
        // The notional takes the same sign as the amount, so the two agree on either side of the
        // trade. The reference returned points into the row, for the caller to fill in the rest.
        return row.details.emplace(CashflowDetails{.signed_notional = coupon.notional * sign_of(leg.side),
                                                   .accrual_start = coupon.accrual_start,
                                                   .accrual_end = coupon.accrual_end,
                                                   .day_counter = coupon.day_counter});
    }

    CashflowDetails& describe_indexed(const IndexedCoupon& coupon) const {
        row.fixing = fixing;
        // Comes before the fields below, because describe starts the details afresh and would
        // discard anything set earlier.
        CashflowDetails& details = describe(coupon);
        details.spread = coupon.spread;
        details.fixing_index = coupon.market_index;
        // Taken from the leg, whereas fixing_index is the coupon's own, so the two may differ.
        details.coupon_index = leg.forward_index;
        return details;
    }
};

}  // namespace

Result<CashflowRow> cashflow_row(const Cashflow& cashflow, std::optional<double> fixing, const Leg& leg,
                                 std::size_t position) {
    CashflowRow row{.payment_date = payment_date_of(cashflow),
                    .type = type_of(cashflow),
                    .currency = leg.currency,
                    .leg = position};
    DRAVIK_CHECK(std::visit(RowFiller{row, leg, fixing}, cashflow));
    return row;
}

Result<CashflowTable> build_cashflow_table(std::span<const Leg> legs, std::span<const double> fixings) {
    CashflowTable table;
    auto next_fixing = fixings.begin();
    for (std::size_t position = 0; position < legs.size(); ++position) {
        for (const Cashflow& cashflow : legs[position].cashflows) {
            std::optional<double> fixing;
            // Only an indexed coupon uses up a fixing: for a fixed coupon, a floating one, a
            // redemption and another floating one, the fixings 0.03 and 0.04 go to the second and
            // the fourth flow. A coupon left without one is refused by RowFiller.
            if (as<IndexedCoupon>(cashflow) && next_fixing != fixings.end()) fixing = *next_fixing++;
            DRAVIK_TRY(CashflowRow row, cashflow_row(cashflow, fixing, legs[position], position));
            table.push_back(std::move(row));
        }
    }
    return table;
}

}  // namespace dravik
