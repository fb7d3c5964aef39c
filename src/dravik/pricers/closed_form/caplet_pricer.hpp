#pragma once

#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

/// Value and Sensitivities by Black's formula on the forward rate, with variance up to the accrual start. A period that
/// has begun is refused.
class ClosedFormBlackCapletPricer final : public PricerOf<CapletFloorletTrade> {
public:
    /// Without a policy the caplet's index curve also discounts.
    explicit ClosedFormBlackCapletPricer(SharedDiscountPolicy discount_policy = nullptr);

private:
    Result<EvaluationResults> price_trade(const Trade& trade, const PricingCall& call) const override;

    SharedDiscountPolicy discount_policy_;
};

}  // namespace dravik
