#pragma once

#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

/// Value and Sensitivities by Black's formula on the outright forward, with the volatilities of the option's pair or
/// else of the opposite pair.
class FxEuropeanOptionPricer final : public PricerOf<FxEuropeanOptionTrade> {
public:
    /// The policy names the curve of each currency. Without one nothing can be priced.
    explicit FxEuropeanOptionPricer(SharedDiscountPolicy discount_policy);

private:
    Result<EvaluationResults> price_trade(const Trade& trade, const PricingCall& call) const override;

    SharedDiscountPolicy discount_policy_;
};

}  // namespace dravik
