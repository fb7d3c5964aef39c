#pragma once

#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

/// Value and Sensitivities. The value is the model price, 100 less the forward rate in percent, with no convexity
/// adjustment: neither the side, the size nor the traded price of the position enters it.
class RateFuturesPricer final : public PricerOf<RateFuturesTrade> {
public:
    RateFuturesPricer();

private:
    Result<EvaluationResults> price_trade(const Trade& trade, const PricingCall& call) const override;
};

}  // namespace dravik
