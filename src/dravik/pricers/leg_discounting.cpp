/*
 * Finds the curve that discounts a leg and the signed rate that converts it to the base currency.
 * The choice of an index comes first and may fail with advice on what to supply. Only then are the
 * rate and the curve looked up in the response.
 */
#include "dravik/pricers/leg_discounting.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "dravik/indices/rate_index.hpp"

namespace dravik {
namespace {

/// What a message tells the user to do when the curves of a currency are too few or too many.
struct Remedies {
    // Ends the message when the currency has no curve at all.
    std::string_view for_none;
    // Ends the message when it has two or more.
    std::string_view for_several;
};

// For legs with at least one floating coupon, when no policy is given.
constexpr Remedies for_floating_legs{
    "For derivative legs without CSA this curve is required as risk-free discounting curve.",
    "Set a leg market index or a discount policy to disambiguate discounting.",
};

// For legs without floating coupons that name no index either.
constexpr Remedies for_fixed_legs{
    "Provide a leg market index or load a risk-free curve for this currency.",
    "Set leg market index to select discount curve explicitly.",
};

std::vector<MarketIndex> find_curves_by_currency(const MarketDataResponse& market, Currency currency) {
    std::vector<MarketIndex> indices;
    for (const ElementView& element : market.elements()) {
        const MarketIndex& index = element.market_index;
        // `is_rate_index` must be tested before `rate_index()` is dereferenced, since elements can
        // have indices of other kinds.
        if (element.kind == CurveKind::Discount && index.is_rate_index() && index.rate_index()->currency() == currency)
            indices.push_back(index);
    }
    return indices;
}

// Several candidates are a failure, not a choice: taking the first would make the value depend on
// the order of the elements.
Result<MarketIndex> only_curve_of(Currency currency, const MarketDataResponse& market, Remedies remedies) {
    const std::vector<MarketIndex> indices = find_curves_by_currency(market, currency);
    if (indices.empty())
        return fail::not_found("No discount curve found for currency {}. {}", currency, remedies.for_none);
    if (indices.size() > 1)
        return fail::invalid_value("Multiple discount curves found for currency {}. {}", currency,
                                   remedies.for_several);
    return indices.front();
}

Result<MarketIndex> discount_index_for_leg(const Leg& leg, const DiscountPolicy* policy,
                                           const MarketDataResponse& market) {
    // The policy's answer is final. If it refuses, that failure is returned and the leg's own
    // indices are not tried.
    if (policy) return policy->discount_index(leg.discount_target());
    // A single floating coupon is enough, and the indices that the leg names are then not used for
    // discounting.
    if (std::ranges::find(leg.cashflows, CashflowType::FloatingRateCoupon, type_of) != leg.cashflows.end())
        return only_curve_of(leg.currency, market, for_floating_legs);
    // A discount index goes before a forward index if the leg names both.
    if (leg.discount_index) return *leg.discount_index;
    if (leg.forward_index) return *leg.forward_index;
    return only_curve_of(leg.currency, market, for_fixed_legs);
}

}  // namespace

Result<LegDiscounting> LegDiscounting::choose(const Leg& leg, const DiscountPolicy* policy,
                                              const MarketDataResponse& market) {
    DRAVIK_TRY(const MarketIndex index, discount_index_for_leg(leg, policy, market));
    // One unit with the leg's sign is converted, which puts direction and exchange rate into one
    // factor.
    DRAVIK_TRY(const Real signed_exchange_rate, market.in_base_currency(sign_of(leg.side), leg.currency));
    DRAVIK_TRY(const CurveView* curve, market.discount_curve(index));
    return LegDiscounting{curve, signed_exchange_rate};
}

}  // namespace dravik
