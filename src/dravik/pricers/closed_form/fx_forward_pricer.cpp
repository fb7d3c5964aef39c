/*
 * Values an FX forward as the discounted gap between the outright forward and the agreed price,
 * and gives the outright forward as the fair rate. Both come from one calculation at the delivery
 * date, so a contract struck at the fair rate is worth zero.
 */
#include "dravik/pricers/closed_form/fx_forward_pricer.hpp"

#include <utility>

#include "dravik/pricers/closed_form/fx_valuation.hpp"

namespace dravik {
namespace {

class FxForwardValuation final : public FxValuation {
public:
    FxForwardValuation(const PricingCall& call, const Position<FxForwardTrade>& trade, const DiscountPolicy& policy)
        : FxValuation(call, {trade.contract->base_currency, trade.contract->quote_currency}, policy),
          contract_(*trade.contract),
          holding_(trade) {}

private:
    Result<MarketDataRequest> market_data_request() const override { return forward_request(); }

    Result<Real> value() override {
        DRAVIK_CHECK(report_curves());
        DRAVIK_TRY(const OutrightForward forward, outright_forward(contract_.delivery_date));
        // Points alone fix no rate: the spot that they were added to is not part of the contract.
        if (!contract_.forward_price)
            return fail::value_not_set("Forward price of FX forward {}", contract_.identifier);
        // The gap is in quote currency per unit of base. An outright of 1.12 against an agreed
        // 1.10 on 1,000,000 gives 20,000, and a discount of 0.97 makes it 19,400 before
        // conversion.
        const Real payoff = (forward.rate - *contract_.forward_price) * holding_.signed_notional();
        return market().in_base_currency(forward.discount * payoff, contract_.quote_currency);
    }

    Result<> measure(RequestItem item, EvaluationResults& results) override {
        if (item.kind != Measure::FairRate) return {};
        if (item.index != 0) return fail::invalid_value("Fair-rate target must be zero for this product");
        // The agreed price is not read here, so this step works for a contract that has only
        // points.
        DRAVIK_TRY(const OutrightForward forward, outright_forward(contract_.delivery_date));
        results.fair_rate = value_of(forward.rate);
        return {};
    }

    const FxForwardTrade& contract_;
    const Holding& holding_;
};

}  // namespace

FxForwardPricer::FxForwardPricer(SharedDiscountPolicy discount_policy)
    : PricerOf("dravik::instruments::fx::fxforward::FxForwardTrade"), discount_policy_(std::move(discount_policy)) {}

Result<EvaluationResults> FxForwardPricer::price_trade(const Trade& trade, const PricingCall& call) const {
    DRAVIK_CHECK(check_single_fair_rate_target(call.requests));
    // The valuation takes the policy by reference, so a null one must be turned away before it is
    // dereferenced.
    if (!discount_policy_) return fail::invalid_value("Missing market-data request for FX forward");
    return FxForwardValuation(call, trade, *discount_policy_).run();
}

}  // namespace dravik
