/*
 * Values a loan from the lender's view and reports a signed value in the base currency, a table of
 * expected flows or a fair rate. `price_trade` settles the indices and runs one `LoanValuation`,
 * which names the curves and fixings it needs and then reads them through `LoanOutlook`. The table
 * is a by-product of valuing, collected period by period, while the fair rate is solved separately
 * from the same indices and market.
 */
#include "dravik/pricers/loans/loan_pricer.hpp"

#include <array>
#include <concepts>
#include <vector>

#include "dravik/pricers/loans/loan_fair_rate.hpp"
#include "dravik/pricers/valuation.hpp"

namespace dravik {
namespace {

// Changes its own copy, so the contract keeps its notional; a flow that is not a coupon comes back
// as it was.
Cashflow with_notional(Cashflow coupon, double notional) {
    const auto resize = [notional]<class Flow>(Flow& flow) {
        if constexpr (std::derived_from<Flow, Coupon>) flow.notional = notional;
    };
    std::visit(resize, coupon);
    return coupon;
}

/// The expected amounts of a loan, as flows that a table can show.
class ExpectedLegs {
public:
    // The legs share one side and currency and are told apart by position alone: `add` unpacks
    // them as scheduled, prepayments and recoveries.
    ExpectedLegs(Currency currency, TradeSide side) { legs_.fill({.side = side, .currency = currency}); }

    void add(const LoanPeriod& period, const ExpectedFlows& expected) {
        auto& [scheduled, prepayments, recoveries] = legs_;
        const Date paid = period.coupon->payment_date;
        // Scaling the notional scales the interest and leaves the rate as it is: a principal of
        // 100 with a performing chance of 0.98 is shown as 98. The coupon is added even at a
        // chance of 0, together with its fixing, so the fixings stay in the order of the coupons
        // that have one.
        scheduled.cashflows.push_back(with_notional(*period.cashflow, period.principal * expected.performing));
        if (period.fixing) fixings_.push_back(value_of(*period.fixing));
        if (expected.redemption != 0.0) scheduled.cashflows.emplace_back(Redemption{expected.redemption, paid});
        if (expected.prepayment != 0.0) prepayments.cashflows.emplace_back(Redemption{expected.prepayment, paid});
        if (expected.recovery != 0.0) recoveries.cashflows.emplace_back(ConstantAmount{expected.recovery, paid});
    }

    Result<CashflowTable> table() const { return build_cashflow_table(legs_, fixings_); }

private:
    std::array<Leg, 3> legs_;
    std::vector<double> fixings_;
};

class LoanValuation final : public Valuation {
public:
    LoanValuation(const Position<LoanTrade>& trade, LoanIndices indices, bool rebuilds_amortization,
                  const PricingCall& call)
        : Valuation(call),
          loan_(*trade.contract),
          side_(trade.side),
          indices_(std::move(indices)),
          rebuilds_amortization_(rebuilds_amortization) {
        // Has to exist before `value` runs. Without a request for the table it stays empty and
        // `value` skips the collecting.
        if (is_requested(Measure::Cashflows)) expected_legs_.emplace(loan_.leg.currency, side_);
    }

private:
    Result<MarketDataRequest> market_data_request() const override {
        MarketDataRequest request{.currencies = {{loan_.leg.currency}}};
        request.add_curve(CurveKind::Discount, indices_.discount);
        // Covers the observations of paid coupons as well, whereas the fixings below are limited
        // to unpaid ones.
        for (const std::optional<IndexObservation>& observation : loan_.observations)
            if (observation) request.add_curve(CurveKind::Discount, observation->market_index);
        if (indices_.benchmark) request.add_curve(CurveKind::Discount, *indices_.benchmark);
        if (loan_.credit_index) request.add_curve(CurveKind::Credit, *loan_.credit_index);
        for (const IndexObservation& observation : past_observations(loan_, market_data()))
            request.fixings.push_back({observation.market_index, observation.fixing_date});
        return request;
    }

    Result<Real> value() override {
        report_elements();
        DRAVIK_TRY(std::vector<LoanPeriod> periods, unpaid_periods(loan_, market()));
        DRAVIK_TRY(const LoanOutlook outlook, LoanOutlook::make(loan_, indices_, market()));
        LoanTally tally = outlook.opening_tally();
        for (LoanPeriod& period : periods) {
            // The table ends here too, so periods after a certain prepayment get no rows.
            if (tally.is_prepaid()) break;
            DRAVIK_TRY(const ExpectedFlows expected, outlook.add(period, tally));
            if (expected_legs_) expected_legs_->add(period, expected);
        }
        DRAVIK_TRY(const Real for_lender, tally.finite_value());
        // The tally is the lender's, so the side's sign is applied only now; the amounts in the
        // table are collected unsigned, with the side on their legs.
        return market().in_base_currency(for_lender * sign_of(side_), loan_.leg.currency);
    }

    Result<> measure(RequestItem item, EvaluationResults& results) override {
        if (item.kind == Measure::Cashflows) {
            // The legs are empty until `value` has filled them, so the present value is asked for
            // before the table is built.
            DRAVIK_CHECK(present_value());
            DRAVIK_TRY(results.cashflows, expected_legs_->table());
        } else if (item.kind == Measure::FairRate) {
            // The side is not passed on, as the rate is the same for both parties. The item's
            // index picks the segment.
            DRAVIK_TRY(results.fair_rate,
                       loan_fair_rate(loan_, indices_, market(), item.index, rebuilds_amortization_));
        } else {
            return fail::invalid_value("Unsupported loan result request");
        }
        return {};
    }

    const LoanTrade& loan_;
    TradeSide side_;
    // Held by value, because `LoanOutlook` keeps a reference to it throughout the valuation.
    LoanIndices indices_;
    bool rebuilds_amortization_;
    /// Filled while valuing, when a table is requested.
    std::optional<ExpectedLegs> expected_legs_;
};

}  // namespace

Result<EvaluationResults> LoanPricer::price_trade(const Trade& trade, const PricingCall& call) const {
    DRAVIK_CHECK(check_single_fair_rate_target(call.requests));
    if (!discount_policy_) return fail::value_not_set("Loan discount policy");
    LoanIndices indices;
    DRAVIK_TRY(indices.discount, discount_policy_->discount_index(trade.contract->leg.discount_target()));
    // A configured benchmark is ignored for a model that does not need one. No curve is then
    // requested for it, and `LoanOutlook` can reuse its prepayment reading at each rate tried.
    if (requires_benchmark(trade.contract->prepayment)) {
        indices.benchmark = settings_.refinancing_benchmark_index;
        if (!indices.benchmark) return fail::value_not_set("Loan refinancing benchmark or discount policy");
    }
    return LoanValuation(trade, std::move(indices), settings_.rebuild_amortization_for_fair_rate, call).run();
}

}  // namespace dravik
