#pragma once

#include <optional>
#include <utility>

#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

struct LoanPricerSettings {
    /// What a `Refinancing` borrower compares the coupon with. Such a loan cannot be priced without one.
    std::optional<MarketIndex> refinancing_benchmark_index;
    /// Whether a fair rate is that of the loan with its instalments sized at that rate, or with them left as they are.
    bool rebuild_amortization_for_fair_rate = false;
};

/// Values what a loan is expected to pay after the evaluation date, allowing for default and prepayment. The advance
/// is never part of the value, so a new loan at its fair rate is worth its principal.
///
/// It gives Value, Sensitivities, FairRate and Cashflows, and refuses other measures. The table has three legs of
/// expected amounts: interest with scheduled principal, prepayments, and recoveries.
class LoanPricer final : public PricerOf<LoanTrade> {
public:
    /// Nothing can be priced without a policy.
    explicit LoanPricer(SharedDiscountPolicy discount_policy, LoanPricerSettings settings = {})
        : PricerOf("dravik::instruments::fixedincome::loan::LoanTrade"),
          discount_policy_(std::move(discount_policy)),
          settings_(std::move(settings)) {}

private:
    Result<EvaluationResults> price_trade(const Trade& trade, const PricingCall& call) const override;

    SharedDiscountPolicy discount_policy_;
    LoanPricerSettings settings_;
};

}  // namespace dravik
