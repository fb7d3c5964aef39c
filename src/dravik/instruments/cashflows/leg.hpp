#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/indices/discount_policy.hpp"
#include "dravik/indices/interest_rate.hpp"
#include "dravik/instruments/cashflows/cashflow.hpp"
#include "dravik/instruments/cashflows/coupon_definition.hpp"
#include "dravik/instruments/trade_side.hpp"

namespace dravik {

/// One side of a trade.
struct Leg {
    /// In the order in which the maker laid them out, which is not that of their dates.
    std::vector<Cashflow> cashflows;
    std::optional<InterestRate> fixed_rate;
    std::optional<double> spread;
    /// The curve that the leg asks to be discounted on; a discount policy may overrule it.
    std::optional<MarketIndex> discount_index;
    std::optional<MarketIndex> forward_index;
    /// Its place in its trade, counted from 0.
    std::size_t leg_index = 0;
    /// Of the first coupon; on a loan, or a leg without coupons, of the first principal flow.
    Date first_payment_date;
    Date last_payment_date;
    TradeSide side = TradeSide::LongReceive;
    bool is_linear = true;
    AssetClass asset_class{};
    Currency currency{};

    /// Notes the fixed rate, or the spread and forward index, that all the leg's coupons have.
    void describe_coupons(const CouponDefinition& coupons);

    DiscountTarget discount_target() const { return {asset_class, discount_index, currency}; }
};

/// A contract of one `leg` or of two `legs`; options and the like have none.
template <class Contract>
concept HasLegs = requires(const Contract& contract) {
    contract.legs;
}
|| requires(const Contract& contract) {
    contract.leg;
};

/// The one `leg` or the two `legs` of a contract, as a span.
template <class Contract>
auto legs_of(Contract& contract) {
    if constexpr (requires { contract.legs; })
        return std::span(contract.legs.data(), contract.legs.size());
    else
        return std::span(&contract.leg, 1);
}

/// The leg as a position holds it: every flow multiplied by the factor, and the direction reversed for `PayShort`.
Result<Leg, std::string> scale_leg(Leg leg, double factor, TradeSide side);

}  // namespace dravik
