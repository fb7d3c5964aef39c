#pragma once

#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

/// Value, Sensitivities and FairRate, which is the forward price; any other measure is refused. The spot is the
/// underlying's fixing on the evaluation date, and grows on the curve of the underlying's own index.
class EquityForwardPricer final : public PricerOf<EquityForwardTrade> {
public:
    /// Without a policy that curve also discounts.
    explicit EquityForwardPricer(SharedDiscountPolicy discount_policy = nullptr);

private:
    Result<EvaluationResults> price_trade(const Trade& trade, const PricingCall& call) const override;

    SharedDiscountPolicy discount_policy_;
};

}  // namespace dravik
