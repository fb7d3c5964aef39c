#pragma once

#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

/// Value, Sensitivities and FairRate, which is the par spread. `LongReceive` has bought protection.
///
/// A default is settled at the end of its premium period, together with half that period's premium. The running period
/// accrues in full.
class CdsPricer final : public PricerOf<CdsTrade> {
public:
    /// Without a policy a swap is discounted on its own index, and one whose index is blank is refused. With one, the
    /// policy chooses, and the curve of a swap's own index is still asked of the market unless the index is blank.
    explicit CdsPricer(SharedDiscountPolicy discount_policy);

private:
    Result<EvaluationResults> price_trade(const Trade& trade, const PricingCall& call) const override;

    SharedDiscountPolicy discount_policy_;
};

}  // namespace dravik
