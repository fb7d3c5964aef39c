/*
 * Chooses the index that discounts a flow, either by a table of currencies or from a single
 * collateral currency. Callers with an optional policy go through discount_index_or.
 */
#include "dravik/indices/discount_policy.hpp"

#include <utility>

namespace dravik {

Result<MarketIndex> discount_index_or(const DiscountPolicy* policy, const DiscountTarget& target,
                                      const MarketIndex& own_index) {
    // The own index stands in only for a null policy; a failure of the policy is passed on.
    return policy ? policy->discount_index(target) : own_index;
}

FixedIncomeDiscountPolicy::FixedIncomeDiscountPolicy(std::map<Currency, MarketIndex> curve_by_currency,
                                                     bool prefer_instrument_index)
    : curve_by_currency_(std::move(curve_by_currency)), prefer_instrument_index_(prefer_instrument_index) {}

Result<MarketIndex> FixedIncomeDiscountPolicy::discount_index(const DiscountTarget& target) const {
    if (target.asset_class != AssetClass::FixedIncome)
        return fail::invalid_value("Unsupported asset class for FixedIncomeDiscountPolicy: {}", target.asset_class);
    // Comes before the lookup, so a target that names its index succeeds even when its currency
    // has no curve.
    if (prefer_instrument_index_ && target.market_index) return *target.market_index;
    const auto curve = curve_by_currency_.find(target.currency);
    if (curve == curve_by_currency_.end())
        return fail::invalid_value("No discount curve configured for currency {}", target.currency);
    return curve->second;
}

std::vector<MarketIndex> FixedIncomeDiscountPolicy::discount_indices() const {
    std::vector<MarketIndex> indices;
    // Follows the order of the Currency enumerators, and an index that serves two currencies
    // appears twice.
    for (const auto& [currency, index] : curve_by_currency_)
        indices.push_back(index);
    return indices;
}

SingleCurveCSADiscountPolicy::SingleCurveCSADiscountPolicy(MarketIndex collateral_index, Currency collateral_currency)
    : collateral_index_(std::move(collateral_index)), collateral_currency_(collateral_currency) {}

Result<MarketIndex> SingleCurveCSADiscountPolicy::discount_index(const DiscountTarget& target) const {
    if (target.currency == collateral_currency_) return collateral_index_;
    // With collateral in USD, a flow in EUR gets the Collateral index of EUR and USD.
    return MarketIndex::collateral(target.currency, collateral_currency_);
}

std::vector<MarketIndex> SingleCurveCSADiscountPolicy::discount_indices() const {
    // The Collateral indices made on demand for other currencies are not listed.
    return {collateral_index_};
}

}  // namespace dravik
