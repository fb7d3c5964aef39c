#pragma once

#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

/// Value and Sensitivities of a cap or floor as the sum of its caplets. Its first period must not have begun.
class ClosedFormBlackCapPricer final : public PricerOf<CapFloorTrade> {
public:
    /// Without a policy the cap's index curve also discounts.
    explicit ClosedFormBlackCapPricer(SharedDiscountPolicy discount_policy = nullptr);

private:
    Result<EvaluationResults> price_trade(const Trade& trade, const PricingCall& call) const override;

    SharedDiscountPolicy discount_policy_;
};

}  // namespace dravik
