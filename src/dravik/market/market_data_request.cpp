#include "dravik/market/market_data_request.hpp"

#include <algorithm>
#include <utility>

namespace dravik {

void MarketDataRequest::add_curve(CurveKind kind, const MarketIndex& index) {
    CurveRequest curve{kind, index};
    if (std::ranges::find(curves, curve) == curves.end()) curves.push_back(std::move(curve));
}

void MarketDataRequest::add_policy_curves(const DiscountPolicy& policy, const DiscountTarget& target) {
    for (const MarketIndex& index : policy.discount_indices())
        add_curve(CurveKind::Discount, index);
    if (const Result<MarketIndex> chosen = policy.discount_index(target)) add_curve(CurveKind::Discount, *chosen);
}

}  // namespace dravik
