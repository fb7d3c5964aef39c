#pragma once

#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

/// Value, Sensitivities and FairRate, which is the outright forward, by covered interest parity.
class FxForwardPricer final : public PricerOf<FxForwardTrade> {
public:
    /// The policy names the curve of each currency. Without one nothing can be priced.
    explicit FxForwardPricer(SharedDiscountPolicy discount_policy);

private:
    Result<EvaluationResults> price_trade(const Trade& trade, const PricingCall& call) const override;

    SharedDiscountPolicy discount_policy_;
};

}  // namespace dravik
