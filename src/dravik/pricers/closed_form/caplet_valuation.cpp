/*
 * Values a strip of caplets by pricing each per unit of notional and adding up the results. The
 * request names the index's curve and surface and what a policy adds; the valuation then looks
 * these up once and shares them among the caplets. The forward comes from the index, while
 * discounting may use another curve if a policy chooses one. Notional, side and currency
 * conversion are applied once, to the sum.
 */
#include "dravik/pricers/closed_form/caplet_valuation.hpp"

#include <utility>

#include "dravik/indices/rate_index.hpp"
#include "dravik/instruments/cashflows/index_projection.hpp"
#include "dravik/models/option_formulas.hpp"

namespace dravik {
namespace {

// What is the same for every caplet of a strip. It holds references, so it is good only while the
// valuation that filled it runs.
struct CapletMarket {
    const MarketDataResponse& response;
    const MarketIndex& index;
    DayCounter index_day_counter;
    const CurveView& discount_curve;
    const VolatilityView& surface;
};

/// Unlike any other option's, a caplet's relative strike is a fraction of the forward.
double strike_level(Strike strike, double forward) {
    // With a forward of 0.03, a relative strike of 0.1 gives 0.03 * 1.1 = 0.033.
    return strike.type == StrikeType::Absolute ? strike.value : forward * (1.0 + strike.value);
}

Result<Real> unit_value(const CapletFloorletTrade& caplet, const CapletMarket& market) {
    const Date start = caplet.accrual_start;
    const Date end = caplet.accrual_end;
    // Variance runs to the accrual start, on the index's day count, whereas the surface is read at
    // the fixing date.
    const double time = year_fraction(market.index_day_counter, market.response.evaluation_date(), start);
    DRAVIK_TRY(const Real forward, projected_index_rate(market.index, start, end, market.response));
    const double strike = strike_level(caplet.strike, value_of(forward));
    DRAVIK_TRY(const Real discount, market.discount_curve.discount(caplet.payment_date));
    const OptionTerm term = market.surface.source().term_at(caplet.fixing_date);
    DRAVIK_TRY(const Real volatility, market.surface.volatility_at_strike(term, strike, value_of(forward)));
    const OptionType type = caplet.payoff_type == CapletFloorletType::Caplet ? OptionType::Call : OptionType::Put;
    DRAVIK_TRY(const Real price, black_option_price(type, forward, strike, volatility, time));
    // The caplet's own day count applies if it has one, otherwise the index's. A discount of 0.97,
    // a price of 0.004 and an accrual of 0.25 give 0.00097 per unit of notional.
    return discount * price * year_fraction(caplet.day_counter.value_or(market.index_day_counter), start, end);
}

}  // namespace

CapletValuation::CapletValuation(const PricingCall& call, CapletStrip strip, const Holding& holding,
                                 const DiscountPolicy* policy)
    : Valuation(call), strip_(std::move(strip)), holding_(holding), policy_(policy) {}

Result<MarketDataRequest> CapletValuation::market_data_request() const {
    if (strip_.refuses_begun_periods)
        for (const CapletFloorletTrade& caplet : strip_.caplets)
            if (caplet.accrual_start <= evaluation_date())
                return fail::invalid_value("time to expiry must be positive");
    // The index's curve is needed even when a policy discounts on another, because the forwards
    // are projected from the index.
    MarketDataRequest request{
        .curves = {{CurveKind::Discount, strip_.market_index}, {CurveKind::VolatilitySurface, strip_.market_index}},
        .currencies = {{strip_.discount_target.currency}},
    };
    if (policy_) request.add_policy_curves(*policy_, strip_.discount_target);
    return request;
}

Result<Real> CapletValuation::value() {
    const MarketIndex& index = strip_.market_index;
    DRAVIK_TRY(const MarketIndex discount_index, discount_index_or(policy_, strip_.discount_target, index));
    DRAVIK_TRY(const RateIndex conventions, index.rate_index());
    DRAVIK_TRY(const CurveView* const forward_curve, market().discount_curve(index));
    DRAVIK_TRY(const CurveView* const discount_curve, market().discount_curve(discount_index));
    DRAVIK_TRY(const VolatilityView* const surface, market().volatility_surface(index));
    // Black's formula takes lognormal volatilities, so a surface that fails this check ends the
    // valuation before any caplet is priced.
    DRAVIK_CHECK(surface->source().check_lognormal("Black pricing"));
    report(*discount_curve);
    report(*forward_curve);
    report(*surface);

    const CapletMarket inputs{market(), index, conventions.rate_definition().day_counter, *discount_curve, *surface};
    // An empty strip is worth 0, and the first caplet that fails makes the whole strip fail.
    Real sum = 0.0;
    for (const CapletFloorletTrade& caplet : strip_.caplets) {
        DRAVIK_TRY(const Real part, unit_value(caplet, inputs));
        sum += part;
    }
    return market().in_base_currency(sum * holding_.signed_notional(), strip_.discount_target.currency);
}

}  // namespace dravik
