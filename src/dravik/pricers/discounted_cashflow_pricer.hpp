#pragma once

#include <utility>

#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

/// Prices the trades whose flows are all linear in market rates: deposits, floating-rate notes, swaps, basis swaps and
/// cross-currency swaps. Flows paid before the evaluation date are left out of every measure.
///
/// It gives Value, Sensitivities, Cashflows and FairRate: the coupon rate of a fixed leg, or the spread of a floating
/// one, at which the whole trade is worth nothing.
class DiscountedCashflowPricer final : public NativePricer {
public:
    /// Without a policy a leg is discounted on the only curve of its currency that the trade names. One without
    /// floating coupons may name its own.
    explicit DiscountedCashflowPricer(SharedDiscountPolicy discount_policy = nullptr)
        : discount_policy_(std::move(discount_policy)) {}

    bool supports(const AnyPosition& trade) const override;
    Result<EvaluationResults> price(const AnyPosition& trade, Requests requests,
                                    const MarketData& market) const override;

private:
    SharedDiscountPolicy discount_policy_;
};

}  // namespace dravik
