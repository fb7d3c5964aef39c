/*
 * Values an equity forward as the discounted difference between the forward price and the strike,
 * and gives the forward price itself as the fair rate. The contract's terms are checked while the
 * market data request is built. Both results grow the spot on the underlying's own curve, with
 * dividends taken off if there is a curve for them. Only the value needs the discount curve, which
 * a policy may choose separately.
 */
#include "dravik/pricers/closed_form/equity_forward_pricer.hpp"

#include <cmath>
#include <utility>

#include "dravik/pricers/closed_form/equity_valuation.hpp"

namespace dravik {
namespace {

class EquityForwardValuation final : public EquityValuation {
public:
    EquityForwardValuation(const PricingCall& call, const Position<EquityForwardTrade>& trade,
                           const DiscountPolicy* policy)
        : EquityValuation(call, trade.contract->market_index, trade.contract->discount_target(), policy),
          contract_(*trade.contract),
          holding_(trade) {}

private:
    Result<MarketDataRequest> market_data_request() const override {
        // The finite checks come first for a reason: a NaN notional would pass the test for a
        // negative one. A notional of 0 is accepted, and so is delivery on the evaluation date
        // itself.
        if (!std::isfinite(contract_.strike) || !std::isfinite(holding_.notional) || holding_.notional < 0.0)
            return fail::invalid_value("Equity forward requires a finite strike and finite non-negative notional");
        if (contract_.delivery_date < evaluation_date())
            return fail::invalid_value("Equity forward delivery precedes the evaluation date");
        return request_for({CurveKind::Discount, CurveKind::OptionalDividend});
    }

    Result<Real> value() override {
        DRAVIK_TRY(const Real spot, reported_spot());
        DRAVIK_TRY(const CurveView* const growth_curve, market().discount_curve(contract_.market_index));
        DRAVIK_TRY(const CurveView* const curve, discount_curve());
        report(*growth_curve);
        report(*curve);
        report_dividend_curve();

        DRAVIK_TRY(const Real forward, forward_price(spot, *growth_curve, contract_.delivery_date));
        DRAVIK_TRY(const Real discount, curve->discount(contract_.delivery_date));
        // With a forward of 103, a strike of 100 and a signed notional of 10 the payoff is 30, and
        // a discount of 0.95 makes it 28.5. A negative signed notional turns the gain into a loss.
        const Real payoff = (forward - contract_.strike) * holding_.signed_notional();
        return market().in_base_currency(discount * payoff, contract_.currency);
    }

    Result<> measure(RequestItem item, EvaluationResults& results) override {
        if (item.kind != Measure::FairRate)
            return fail::invalid_value("Equity forward supports only Value, FairRate and Sensitivities");
        if (item.index != 0) return fail::invalid_value("Equity-forward fair-rate target must be zero");
        // The plain spot is enough here: no derivative is wanted, so no risk factor is reported
        // for it.
        DRAVIK_TRY(const double level, spot());
        DRAVIK_TRY(const CurveView* const growth_curve, market().discount_curve(contract_.market_index));
        DRAVIK_TRY(const Real forward, forward_price(level, *growth_curve, contract_.delivery_date));
        results.fair_rate = value_of(forward);
        return {};
    }

    const EquityForwardTrade& contract_;
    const Holding& holding_;
};

}  // namespace

EquityForwardPricer::EquityForwardPricer(SharedDiscountPolicy discount_policy)
    : PricerOf("dravik::instruments::equity::equityforward::EquityForwardTrade"),
      discount_policy_(std::move(discount_policy)) {}

Result<EvaluationResults> EquityForwardPricer::price_trade(const Trade& trade, const PricingCall& call) const {
    return EquityForwardValuation(call, trade, discount_policy_.get()).run();
}

}  // namespace dravik
