/*
 * Values a fixed-rate bond trade by reducing its pricing anchor to a Z-spread and discounting the
 * bond's flows with it. BondPricer checks the trade, settles the dates and picks the discount
 * index, then runs a BondValuation that lives for one call. There prepare projects the flows and
 * solves for the spread and, if needed, the yield, while value projects and discounts afresh to
 * obtain the risk. measure relies on what prepare has stored.
 */
#include "dravik/pricers/bonds/bond_pricer.hpp"

#include <optional>
#include <span>
#include <utility>

#include "dravik/pricers/bonds/bond_yield.hpp"
#include "dravik/pricers/bonds/z_spread.hpp"
#include "dravik/pricers/valuation.hpp"

namespace dravik {
namespace {

// Keeps references to the trade and to its contract's leg, so it must not outlive either.
class BondValuation final : public Valuation {
public:
    BondValuation(const FixedRateBondTrade& trade, Date settlement_date, MarketIndex discount_index,
                  const PricingCall& call)
        : Valuation(call),
          trade_(trade),
          leg_(trade.contract->leg),
          settlement_date_(settlement_date),
          discount_index_(std::move(discount_index)) {}

private:
    Result<MarketDataRequest> market_data_request() const override {
        MarketDataRequest request{.curves = {{CurveKind::Discount, discount_index_}}, .currencies = {{leg_.currency}}};
        for (const Cashflow& cashflow : leg_.cashflows) {
            const auto* coupon = as<IndexedCoupon>(cashflow);
            if (!coupon) continue;
            // The index of a coupon is requested as a Discount curve as well, in addition to the
            // bond's own discount curve.
            request.add_curve(CurveKind::Discount, coupon->market_index);
            if (market_data().anchor_fixings()) DRAVIK_CHECK(request.add_past_fixings(*coupon, evaluation_date()));
        }
        return request;
    }

    /// A bond that has no value has no other measure either, so it is valued whatever was requested.
    Result<> prepare() override {
        DRAVIK_TRY(bond_, SettledBond::project(leg_, settlement_date_, market()));
        DRAVIK_TRY(const SpreadDiscounting at_settlement, discounting_to(settlement_date_, bond_));
        // Must be set before value runs, which discounts with this spread.
        DRAVIK_TRY(z_spread_, anchored_spread(at_settlement));

        const bool needs_yield = is_requested(Measure::YieldToMaturity) || is_requested(Measure::ModifiedDuration);
        // A yield is quoted under the conventions of the leg's fixed rate. A leg without one can
        // still be priced as long as neither yield nor duration is requested.
        if (needs_yield && !leg_.fixed_rate) return fail::value_not_set("Fixed bond rate definition");
        DRAVIK_CHECK(present_value());
        if (!needs_yield) return {};
        at_yield_.emplace(bond_.cashflows, settlement_date_, leg_.fixed_rate->definition);
        // Solves against the value at the spread rather than the quoted level, so a yield can be
        // had from a Z-spread anchor too. Both sides are values at the settlement date, accrued
        // interest included.
        DRAVIK_TRY(yield_, at_yield_->yield_to_maturity(value_of(at_settlement.value_at(z_spread_))));
        return {};
    }

    // A price is quoted per price_base of the principal still outstanding. With 1,000,000
    // outstanding, a base of 100 and a clean price of 98.5, the quoted value is 985,000; accrued
    // interest of 12,000 raises the solver's target to 997,000. Kinds other than ZSpread and
    // CleanPrice are read as prices that already include the accrued interest, so OAS has to be
    // refused before this point.
    Result<double> anchored_spread(const SpreadDiscounting& at_settlement) const {
        const auto [kind, level] = trade_.pricing_anchor;
        if (kind == BondAnchorKind::ZSpread) return level;
        const double quoted_value = bond_.outstanding_principal * level / trade_.contract->price_base;
        const double accrued = kind == BondAnchorKind::CleanPrice ? bond_.accrued_interest : 0.0;
        return at_settlement.solve_z_spread(quoted_value + accrued);
    }

    // The spread's year fractions follow the trade's day counter if it has one and the curve's
    // otherwise. Solving and valuing both come through here, so they measure time alike.
    Result<SpreadDiscounting> discounting_to(Date date, const SettledBond& bond) const {
        DRAVIK_TRY(const CurveView* curve, market().discount_curve(discount_index_));
        return SpreadDiscounting::to_date(date, bond.cashflows, *curve,
                                          trade_.spread_day_counter.value_or(curve->curve().day_counter()));
    }

    Result<Real> value() override {
        report_elements();
        // The stored spread is a plain double, so no derivative runs back through the solve that
        // found it.
        const Real spread = reported_variable(trade_.contract->identifier + ".ZSpread", z_spread_);
        // Projected again, so that floating amounts carry their risk.
        DRAVIK_TRY(const SettledBond bond, SettledBond::project(leg_, settlement_date_, market()));
        // Discounts to the evaluation date, whereas the spread was solved at settlement. Flows
        // paid between the two dates stay out, since the projection holds only those after
        // settlement.
        DRAVIK_TRY(const SpreadDiscounting today, discounting_to(evaluation_date(), bond));
        return market().in_base_currency(today.value_at(spread) * sign_of(trade_.side), leg_.currency);
    }

    Result<> measure(RequestItem item, EvaluationResults& results) override {
        if (item.kind == Measure::ZSpread) {
            results.z_spread = z_spread_;
        } else if (item.kind == Measure::YieldToMaturity) {
            results.yield_to_maturity = yield_;
        } else if (item.kind == Measure::ModifiedDuration) {
            // Relies on prepare, which fills at_yield_ whenever the duration is requested.
            DRAVIK_TRY(results.modified_duration, at_yield_.value().modified_duration(yield_));
        } else if (item.kind == Measure::Cashflows && !results.cashflows) {
            // The table takes its signs from the side of the leg, so a copy is given the trade's
            // side and the contract's leg stays untouched. The fixings are already in leg order,
            // as the table builder needs them.
            Leg held = leg_;
            held.side = trade_.side;
            DRAVIK_TRY(results.cashflows, build_cashflow_table(std::span(&held, 1), bond_.fixings));
        }
        return {};
    }

    const FixedRateBondTrade& trade_;
    const Leg& leg_;
    Date settlement_date_;
    MarketIndex discount_index_;

    SettledBond bond_;
    double z_spread_ = 0.0;
    /// These two only when the yield or the duration is requested.
    std::optional<YieldDiscounting> at_yield_;
    double yield_ = 0.0;
};

}  // namespace

BondPricer::BondPricer(SharedDiscountPolicy discount_policy)
    : PricerOf("dravik::instruments::fixedincome::fixedratebond::FixedRateBondTrade"),
      discount_policy_(std::move(discount_policy)) {}

Result<EvaluationResults> BondPricer::price_trade(const Trade& trade, const PricingCall& call) const {
    DRAVIK_CHECK(validate_bond_pricing_anchor(trade.pricing_anchor));
    if (trade.pricing_anchor.kind == BondAnchorKind::OAS)
        return fail::invalid_value("OAS requires a bond with an issuer call schedule");
    if (asks_for(call.requests, Measure::OAS))
        return fail::invalid_value("OAS is not defined for a bond without an issuer call schedule");

    const Date today = call.market.evaluation_date();
    // A trade without a settlement date settles on the evaluation date, which the check below
    // accepts.
    const Date settlement_date = trade.settlement_date.value_or(today);
    if (settlement_date < today) return fail::invalid_value("Bond settlement date cannot precede the evaluation date");

    if (!discount_policy_) return fail::value_not_set("Bond discount policy");
    DRAVIK_TRY(MarketIndex discount_index, discount_policy_->discount_index(trade.contract->leg.discount_target()));
    return BondValuation(trade, settlement_date, std::move(discount_index), call).run();
}

}  // namespace dravik
