/*
 * Values a credit default swap in one walk over its premium schedule, which gathers a premium
 * annuity and a protection leg from a discount curve and a survival curve. Both results rest on
 * these two unit figures: the value nets them at the contract's spread, and the par spread is
 * their ratio. The valuation first names the curves that it needs, then looks them up in the
 * market whenever a result is computed.
 */
#include "dravik/pricers/cds_pricer.hpp"

#include <cmath>
#include <cstddef>
#include <utility>

#include "dravik/pricers/valuation.hpp"
#include "dravik/time/schedule.hpp"

namespace dravik {
namespace {

// Below this size an annuity counts as zero and no par spread is formed. That happens when every
// premium period has ended, since the walk then adds nothing.
constexpr double least_annuity = 1e-16;

/// Per unit of notional, in the swap's currency.
struct CdsLegs {
    /// The premium leg for a spread of 1.
    Real risky_annuity;
    // The expected loss, discounted: what is not recovered of each unit that defaults.
    Real protection_leg;
};

Result<CdsLegs> legs_on(const CdsTrade& cds, const CurveView& discount, const CurveView& survival) {
    DRAVIK_TRY(const Period tenor, tenor_of(cds.premium_frequency));
    DRAVIK_TRY(const Schedule schedule, MakeSchedule{cds.start_date, cds.maturity_date, tenor}.build());
    const Date today = discount.curve().reference_date();

    // A swap that has started is taken to have survived until today. For a forward start, the
    // first period's defaults are counted from the survival probability at the start date, so that
    // defaults before it enter neither leg.
    Real survival_at_start = 1.0;
    if (cds.start_date > today) {
        DRAVIK_TRY(survival_at_start, survival.discount(cds.start_date));
    }
    Real annuity = 0.0;
    Real discounted_defaults = 0.0;
    for (std::size_t i = 1; i < schedule.dates.size(); ++i) {
        const Date end = schedule.dates[i];
        // Skipping leaves the survival probability at 1, so the running period counts defaults
        // from today only, although its accrual below still covers the whole period.
        if (end <= today) continue;
        DRAVIK_TRY(const Real factor, discount.discount(end));
        DRAVIK_TRY(const Real survival_at_end, survival.discount(end));
        const Real defaulted = survival_at_start - survival_at_end;
        const double accrual = year_fraction(cds.day_counter, schedule.dates[i - 1], end);
        // Survivors pay the full premium and defaulters half. With accrual 0.25, factor 0.98 and
        // survival falling from 0.95 to 0.93, this adds 0.25 * 0.98 * (0.93 + 0.01) = 0.2303, and
        // the defaults add 0.98 * 0.02 = 0.0196.
        annuity += accrual * factor * (survival_at_end + 0.5 * defaulted);
        discounted_defaults += factor * defaulted;
        survival_at_start = survival_at_end;
    }
    return CdsLegs{annuity, (1.0 - cds.recovery) * discounted_defaults};
}

class CdsValuation final : public Valuation {
public:
    CdsValuation(const Position<CdsTrade>& trade, const DiscountPolicy* policy, const PricingCall& call)
        : Valuation(call), holding_(trade), cds_(*trade.contract), policy_(policy) {}

private:
    /// A blank discount index leaves the choice to the policy, and needs one.
    bool names_discount_index() const { return cds_.discount_index != MarketIndex(); }

    Result<MarketDataRequest> market_data_request() const override {
        if (!policy_ && !names_discount_index())
            return fail::invalid_value("CDS discount index is blank; supply a discount index or a discount policy");
        MarketDataRequest request{.currencies = {{cds_.currency}}};
        if (names_discount_index()) request.add_curve(CurveKind::Discount, cds_.discount_index);
        request.add_curve(CurveKind::Credit, cds_.credit_index);
        if (policy_) request.add_policy_curves(*policy_, cds_.discount_target());
        return request;
    }

    Result<CdsLegs> legs() {
        // With a policy its choice wins, even over an index that the swap names itself.
        DRAVIK_TRY(const MarketIndex discount_index,
                   policy_ ? policy_->discount_index(cds_.discount_target()) : cds_.discount_index);
        DRAVIK_TRY(const CurveView* discount, market().discount_curve(discount_index));
        DRAVIK_TRY(const CurveView* survival, market().credit_curve(cds_.credit_index));
        report(*discount);
        report(*survival);
        return legs_on(cds_, *discount, *survival);
    }

    Result<Real> value() override {
        DRAVIK_TRY(const CdsLegs unit, legs());
        // The buyer gains when protection is worth more than the premium; the sign of the side
        // turns this round for the seller.
        const Real to_buyer = (unit.protection_leg - cds_.spread * unit.risky_annuity) * holding_.notional;
        return market().in_base_currency(to_buyer * sign_of(holding_.side), cds_.currency);
    }

    Result<> measure(RequestItem item, EvaluationResults& results) override {
        if (item.kind != Measure::FairRate) return {};
        if (item.index != 0) return fail::invalid_value("Fair-rate target must be zero for this product");
        DRAVIK_TRY(const CdsLegs unit, legs());
        if (std::abs(value_of(unit.risky_annuity)) < least_annuity)
            return fail::invalid_value("CDS risky annuity is zero; cannot compute par spread");
        // The spread at which the two legs cancel. For the single period above and a recovery of
        // 0.4, protection is 0.6 * 0.0196 = 0.01176, and the spread 0.01176 / 0.2303, about
        // 0.0511.
        results.fair_rate = value_of(unit.protection_leg) / value_of(unit.risky_annuity);
        return {};
    }

    // These refer to the caller's trade and the pricer's policy, so a valuation must not outlive
    // the call that made it.
    const Holding& holding_;
    const CdsTrade& cds_;
    const DiscountPolicy* policy_;
};

}  // namespace

CdsPricer::CdsPricer(SharedDiscountPolicy discount_policy)
    : PricerOf("dravik::instruments::credit::creditdefaultswap::CdsTrade"),
      discount_policy_(std::move(discount_policy)) {}

Result<EvaluationResults> CdsPricer::price_trade(const Trade& trade, const PricingCall& call) const {
    return CdsValuation(trade, discount_policy_.get(), call).run();
}

}  // namespace dravik
