#pragma once

#include "dravik/models/model_configuration.hpp"
#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

/// Value and Sensitivities under the Hull-White model fitted to the curve of the swaption's index. A calibrated sigma
/// is fitted afresh for each trade, and the sensitivities then reach the quoted volatilities.
class ClosedFormHullWhiteSwaptionPricer final : public PricerOf<EuropeanSwaptionTrade> {
public:
    /// The model is checked when a trade is valued. Where the policy names another curve than the index's, each of the
    /// bond options that make up the swaption is moved onto it by the ratio of the two discount factors.
    explicit ClosedFormHullWhiteSwaptionPricer(HullWhiteConfiguration model,
                                               SharedDiscountPolicy discount_policy = nullptr);

private:
    Result<EvaluationResults> price_trade(const Trade& trade, const PricingCall& call) const override;

    HullWhiteConfiguration model_;
    SharedDiscountPolicy discount_policy_;
};

}  // namespace dravik
