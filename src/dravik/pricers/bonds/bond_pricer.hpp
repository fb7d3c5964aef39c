#pragma once

#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

/// Turns a position's anchor into a Z-spread over its discount curve, from which every measure follows: Value,
/// YieldToMaturity, ModifiedDuration, ZSpread, Cashflows and Sensitivities. It refuses an option-adjusted spread.
///
/// Only flows paid after the settlement date count, but the table shows the whole leg. Sensitivities hold the Z-spread
/// fixed, not the price, and include the one to that spread, labelled "{identifier}.ZSpread".
class BondPricer final : public PricerOf<FixedRateBond> {
public:
    /// Without a policy nothing can be priced.
    explicit BondPricer(SharedDiscountPolicy discount_policy);

private:
    Result<EvaluationResults> price_trade(const Trade& trade, const PricingCall& call) const override;

    SharedDiscountPolicy discount_policy_;
};

}  // namespace dravik
