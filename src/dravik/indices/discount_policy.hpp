#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/indices/asset_class.hpp"
#include "dravik/indices/currency.hpp"
#include "dravik/indices/market_index.hpp"

namespace dravik {

/// What a policy is told about a leg or a trade whose flows are to be discounted.
struct DiscountTarget {
    AssetClass asset_class{};
    /// The discount index that the instrument names for itself.
    std::optional<MarketIndex> market_index;
    Currency currency{};

    /// One side of an FX trade.
    static DiscountTarget of(Currency currency) { return {AssetClass::Fx, std::nullopt, currency}; }
};

/// Chooses the curve that discounts an instrument's flows. Immutable, so threads may share one.
class DiscountPolicy {
public:
    virtual ~DiscountPolicy() = default;

    virtual Result<MarketIndex> discount_index(const DiscountTarget& target) const = 0;

    /// The indices that the policy was configured with.
    virtual std::vector<MarketIndex> discount_indices() const = 0;

    virtual std::string_view type_name() const = 0;
};

/// The policy's choice, or `own_index` when the policy is null.
Result<MarketIndex> discount_index_or(const DiscountPolicy* policy, const DiscountTarget& target,
                                      const MarketIndex& own_index);

/// One curve for each currency. Refuses every asset class but `FixedIncome`.
class FixedIncomeDiscountPolicy final : public DiscountPolicy {
public:
    /// With `prefer_instrument_index`, an index that the target names for itself wins over its currency's curve.
    FixedIncomeDiscountPolicy(std::map<Currency, MarketIndex> curve_by_currency, bool prefer_instrument_index);

    Result<MarketIndex> discount_index(const DiscountTarget& target) const override;
    std::vector<MarketIndex> discount_indices() const override;
    std::string_view type_name() const override { return "FixedIncomeDiscountPolicy"; }

private:
    std::map<Currency, MarketIndex> curve_by_currency_;
    bool prefer_instrument_index_;
};

/// Everything is collateralised in one currency. Flows in that currency are discounted on the collateral index, and
/// flows in any other on the `Collateral` index of the two. Never fails.
class SingleCurveCSADiscountPolicy final : public DiscountPolicy {
public:
    SingleCurveCSADiscountPolicy(MarketIndex collateral_index, Currency collateral_currency);

    Result<MarketIndex> discount_index(const DiscountTarget& target) const override;
    std::vector<MarketIndex> discount_indices() const override;
    std::string_view type_name() const override { return "SingleCurveCSADiscountPolicy"; }

private:
    MarketIndex collateral_index_;
    Currency collateral_currency_;
};

}  // namespace dravik
