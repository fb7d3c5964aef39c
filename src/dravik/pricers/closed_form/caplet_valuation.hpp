#pragma once

#include <span>

#include "dravik/pricers/valuation.hpp"

namespace dravik {

/// Caplets or floorlets on one index and in one currency, which stand for those of each.
struct CapletStrip {
    std::span<const CapletFloorletTrade> caplets;
    const MarketIndex& market_index;
    DiscountTarget discount_target;
    /// Whether a caplet whose accrual starts on or before the evaluation date is refused before the market is read, so
    /// that the refusal says that its period has begun where a surface would otherwise fail first at a negative expiry.
    bool refuses_begun_periods = false;
};

/// The sum of Black's formula over a strip.
class CapletValuation final : public Valuation {
public:
    CapletValuation(const PricingCall& call, CapletStrip strip, const Holding& holding, const DiscountPolicy* policy);

private:
    Result<MarketDataRequest> market_data_request() const override;
    Result<Real> value() override;

    CapletStrip strip_;
    const Holding& holding_;
    const DiscountPolicy* policy_;
};

}  // namespace dravik
