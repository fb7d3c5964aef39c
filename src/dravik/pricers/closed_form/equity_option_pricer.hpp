#pragma once

#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

/// Value and Sensitivities by Black's formula. The spot is the underlying's fixing on the evaluation date, and grows on
/// the curve that discounts the option.
class BlackEuropeanOptionPricer final : public PricerOf<EquityEuropeanOptionTrade> {
public:
    /// Without a policy that is the curve of the underlying's own index.
    explicit BlackEuropeanOptionPricer(SharedDiscountPolicy discount_policy = nullptr);

private:
    Result<EvaluationResults> price_trade(const Trade& trade, const PricingCall& call) const override;

    SharedDiscountPolicy discount_policy_;
};

}  // namespace dravik
