#pragma once

#include "dravik/core/result.hpp"
#include "dravik/instruments/cashflows/leg.hpp"
#include "dravik/market/market_data_response.hpp"

namespace dravik {

/// What turns the amounts of one leg into present values in the base currency.
struct LegDiscounting {
    /// The policy decides. Without one, a leg that has no floating coupon takes the index that it names, and any other
    /// leg the response's one curve of a rate index in its currency.
    static Result<LegDiscounting> choose(const Leg& leg, const DiscountPolicy* policy,
                                         const MarketDataResponse& market);

    const CurveView* curve;
    /// Negative for a leg that is paid.
    Real signed_exchange_rate;
};

}  // namespace dravik
