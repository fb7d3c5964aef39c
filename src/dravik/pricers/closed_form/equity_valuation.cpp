/*
 * Supplies the market data request, spot, discount curve and forward price on which equity
 * valuations are built. The request and the later lookup choose the discount index by the same
 * rule, so the curve that is asked for is the one that is read.
 */
#include "dravik/pricers/closed_form/equity_valuation.hpp"

#include <utility>

namespace dravik {

EquityValuation::EquityValuation(const PricingCall& call, const MarketIndex& underlying, DiscountTarget target,
                                 const DiscountPolicy* policy)
    : Valuation(call), underlying_(underlying), target_(std::move(target)), policy_(policy) {}

Result<MarketDataRequest> EquityValuation::request_for(const std::vector<CurveKind>& elements) const {
    // Whatever the reason for which no index can be chosen, the caller sees this one message.
    const Result<MarketIndex> discount_index = discount_index_or(policy_, target_, underlying_);
    if (!discount_index) return fail::invalid_value("Missing market data request");
    MarketDataRequest request{.fixings = {{underlying_, evaluation_date()}}, .currencies = {{target_.currency}}};
    for (const CurveKind kind : elements)
        request.add_curve(kind, underlying_);
    request.add_curve(CurveKind::Discount, *discount_index);
    return request;
}

Result<const CurveView*> EquityValuation::discount_curve() const {
    DRAVIK_TRY(const MarketIndex index, discount_index_or(policy_, target_, underlying_));
    return market().discount_curve(index);
}

Result<double> EquityValuation::spot() const {
    return market().fixing(underlying_, evaluation_date());
}

Result<Real> EquityValuation::reported_spot() {
    DRAVIK_TRY(const double level, spot());
    return reported_variable(to_string(underlying_), level);
}

Result<Real> EquityValuation::forward_price(const Real& spot, const CurveView& growth_curve, Date date) const {
    DRAVIK_TRY(const Real discount, growth_curve.discount(date));
    const Result<const CurveView*> dividends = market().dividend_curve(underlying_);
    // Without a dividend curve the forward is the spot over the discount, and this is no error. A
    // spot of 100, a discount of 0.95 and a dividend factor of 0.98 give 98 / 0.95, about 103.16.
    if (!dividends) return spot / discount;
    DRAVIK_TRY(const Real after_dividends, (*dividends)->discount(date));
    return spot * after_dividends / discount;
}

void EquityValuation::report_dividend_curve() {
    if (const Result<const CurveView*> dividends = market().dividend_curve(underlying_)) report(**dividends);
}

}  // namespace dravik
