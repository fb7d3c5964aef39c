/*
 * Values a European equity option with Black's formula on the forward price of the underlying. One
 * curve, chosen by the policy or else the underlying's own, both grows the spot to expiry and
 * discounts the price back. The forward has to be known first, since the strike and then the
 * volatility are resolved against it.
 */
#include "dravik/pricers/closed_form/equity_option_pricer.hpp"

#include <utility>

#include "dravik/models/option_formulas.hpp"
#include "dravik/pricers/closed_form/equity_valuation.hpp"

namespace dravik {
namespace {

class EquityOptionValuation final : public EquityValuation {
public:
    EquityOptionValuation(const PricingCall& call, const Position<EquityEuropeanOptionTrade>& trade,
                          const DiscountPolicy* policy)
        : EquityValuation(call, trade.contract->market_index, trade.contract->discount_target(), policy),
          option_(*trade.contract),
          holding_(trade) {}

private:
    Result<MarketDataRequest> market_data_request() const override {
        return request_for({CurveKind::Discount, CurveKind::OptionalDividend, CurveKind::VolatilitySurface});
    }

    Result<Real> value() override {
        const Date expiry = option_.expiry_date;
        // The option's own day count measures the time for the formula, while the surface derives
        // its term from the expiry date.
        const double time = year_fraction(option_.day_counter, evaluation_date(), expiry);
        DRAVIK_TRY(const Real spot, reported_spot());
        DRAVIK_TRY(const VolatilityView* const surface, market().volatility_surface(option_.market_index));
        DRAVIK_CHECK(surface->source().check_lognormal("Black pricing"));
        DRAVIK_TRY(const CurveView* const curve, discount_curve());
        report(*surface);
        report(*curve);
        report_dividend_curve();

        DRAVIK_TRY(const Real discount, curve->discount(expiry));
        // As growth and discounting share a curve, they cancel when there are no dividends: a spot
        // of 100 and a discount of 0.95 give a forward of about 105.26, worth 100 today.
        DRAVIK_TRY(const Real forward, forward_price(spot, *curve, expiry));
        // The strike is resolved against the forward, not the spot, and the same level goes to
        // both the surface and the formula.
        const double strike = option_.strike.level_at(value_of(forward));
        const OptionTerm term = surface->source().term_at(expiry);
        DRAVIK_TRY(const Real volatility, surface->volatility_at_strike(term, strike, value_of(forward)));
        DRAVIK_TRY(const Real price, black_option_price(option_.option_type, forward, strike, volatility, time));
        return market().in_base_currency(discount * price * holding_.signed_notional(), option_.currency);
    }

    const EquityEuropeanOptionTrade& option_;
    const Holding& holding_;
};

}  // namespace

BlackEuropeanOptionPricer::BlackEuropeanOptionPricer(SharedDiscountPolicy discount_policy)
    : PricerOf("dravik::instruments::equity::equityeuropeanoption::EquityEuropeanOptionTrade"),
      discount_policy_(std::move(discount_policy)) {}

Result<EvaluationResults> BlackEuropeanOptionPricer::price_trade(const Trade& trade, const PricingCall& call) const {
    return EquityOptionValuation(call, trade, discount_policy_.get()).run();
}

}  // namespace dravik
