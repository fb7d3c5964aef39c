/*
 * Values a European FX option with Black's formula on the outright forward at expiry. The surface
 * may be quoted for the option's pair or for its opposite: the request picks whichever the market
 * inputs configure, and the valuation passes on whether the surface found is inverted. The price
 * is in the quote currency until the final conversion.
 */
#include "dravik/pricers/closed_form/fx_option_pricer.hpp"

#include <algorithm>
#include <utility>

#include "dravik/models/option_formulas.hpp"
#include "dravik/pricers/closed_form/fx_valuation.hpp"

namespace dravik {
namespace {

/// The index itself, unless it is a pair and the market has a surface only for the opposite pair.
MarketIndex surface_index(const MarketIndex& index, const MarketInputs& inputs) {
    const auto has_surface = [&](const MarketIndex& candidate) {
        return std::ranges::count(inputs.volatility_surface_configurations, candidate,
                                  &VolatilityConfiguration::market_index) > 0;
    };
    const std::optional<FxPair> pair = index.fx_pair();
    // An index that is no pair has no opposite, and a surface for the index itself always wins
    // over one for the opposite pair.
    if (!pair || has_surface(index)) return index;
    const MarketIndex opposite = MarketIndex::fx(pair->inverse());
    // An option on EUR/USD with only a USD/EUR surface asks for USD/EUR. With neither, the
    // option's own index is returned, so the request names the pair that was wanted.
    return has_surface(opposite) ? opposite : index;
}

class FxOptionValuation final : public FxValuation {
public:
    FxOptionValuation(const PricingCall& call, const Position<FxEuropeanOptionTrade>& trade,
                      const DiscountPolicy& policy)
        : FxValuation(call, {trade.contract->base_currency, trade.contract->quote_currency}, policy),
          option_(*trade.contract),
          holding_(trade) {}

private:
    Result<MarketDataRequest> market_data_request() const override {
        MarketDataRequest request = forward_request();
        request.add_curve(CurveKind::VolatilitySurface, surface_index(option_.market_index, market_data().inputs()));
        return request;
    }

    Result<Real> value() override {
        DRAVIK_CHECK(report_curves());
        const Date expiry = option_.expiry_date;
        const double time = year_fraction(option_.day_counter, evaluation_date(), expiry);
        DRAVIK_TRY(const OutrightForward forward, outright_forward(expiry));
        // The strike is resolved against the forward rate, so the forward must be computed first.
        const double strike = option_.strike.level_at(value_of(forward.rate));

        const std::optional<FxPair> pair = option_.market_index.fx_pair();
        // The request accepts an index that is no pair; it is refused here, before a surface is
        // looked up by pair.
        if (!pair) return fail::invalid_value("Invalid Market Index for FXEuropeanOption");
        DRAVIK_TRY(const FxVolatilitySurface quoted, market().fx_volatility_surface(*pair));
        DRAVIK_CHECK(quoted.surface->source().check_lognormal("Black pricing"));
        report(*quoted.surface);
        // Strike and forward are given as the option quotes them, along with the flag that tells
        // whether the surface is for the opposite pair.
        DRAVIK_TRY(const Real volatility,
                   quoted.surface->fx_volatility(quoted.inverted, expiry, strike, value_of(forward.rate)));

        DRAVIK_TRY(const Real price, black_option_price(option_.option_type, forward.rate, strike, volatility, time));
        // With a discount of 0.98, a price of 0.015 and a signed notional of 1,000,000 this is
        // 14,700 in the quote currency.
        return market().in_base_currency(forward.discount * price * holding_.signed_notional(), option_.quote_currency);
    }

    const FxEuropeanOptionTrade& option_;
    const Holding& holding_;
};

}  // namespace

FxEuropeanOptionPricer::FxEuropeanOptionPricer(SharedDiscountPolicy discount_policy)
    : PricerOf("dravik::instruments::fx::fxeuropeanoption::FxEuropeanOptionTrade"),
      discount_policy_(std::move(discount_policy)) {}

Result<EvaluationResults> FxEuropeanOptionPricer::price_trade(const Trade& trade, const PricingCall& call) const {
    if (!discount_policy_) return fail::invalid_value("Missing market-data request for FX option");
    return FxOptionValuation(call, trade, *discount_policy_).run();
}

}  // namespace dravik
