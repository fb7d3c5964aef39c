/*
 * Turns two discount curves and a spot rate into an outright forward, and names the market data
 * that this takes. The request and the valuation both ask the policy for the index of each
 * currency, so that the curve looked up is the one that was requested.
 */
#include "dravik/pricers/closed_form/fx_valuation.hpp"

namespace dravik {

MarketDataRequest FxValuation::forward_request() const {
    MarketDataRequest request{.currencies = {{currencies_.base, currencies_.quote}, {currencies_.quote}}};
    for (const Currency currency : {currencies_.base, currencies_.quote}) {
        // A policy that refuses the currency says so when the trade is valued.
        if (const Result<MarketIndex> index = policy_.discount_index(DiscountTarget::of(currency)))
            request.add_curve(CurveKind::Discount, *index);
    }
    return request;
}

Result<OutrightForward> FxValuation::outright_forward(Date date) const {
    DRAVIK_TRY(const CurveView* const base_curve, curve_of(currencies_.base));
    DRAVIK_TRY(const CurveView* const quote_curve, curve_of(currencies_.quote));
    DRAVIK_TRY(const Real base_discount, base_curve->discount(date));
    DRAVIK_TRY(const Real quote_discount, quote_curve->discount(date));
    DRAVIK_TRY(const Real spot, market().exchange_rate(currencies_.base, currencies_.quote));
    // With a spot of 1.10 and factors of 0.98 for the base and 0.95 for the quote currency, the
    // rate is 1.10 * 0.98 / 0.95, about 1.1347.
    return OutrightForward{spot * base_discount / quote_discount, quote_discount};
}

Result<> FxValuation::report_curves() {
    DRAVIK_TRY(const CurveView* const base_curve, curve_of(currencies_.base));
    DRAVIK_TRY(const CurveView* const quote_curve, curve_of(currencies_.quote));
    report(*base_curve);
    report(*quote_curve);
    return {};
}

Result<const CurveView*> FxValuation::curve_of(Currency currency) const {
    DRAVIK_TRY(const MarketIndex index, policy_.discount_index(DiscountTarget::of(currency)));
    return market().discount_curve(index);
}

}  // namespace dravik
