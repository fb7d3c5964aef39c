/*
 * Prices a rate futures contract as 100 minus the forward rate in percent, which it implies from
 * the index's discount factors at the contract's start and end dates.
 */
#include "dravik/pricers/rate_futures_pricer.hpp"

#include "dravik/pricers/valuation.hpp"

namespace dravik {
namespace {

class RateFuturesValuation final : public Valuation {
public:
    RateFuturesValuation(const RateFuturesTrade& futures, const PricingCall& call)
        : Valuation(call), futures_(futures) {}

private:
    Result<MarketDataRequest> market_data_request() const override {
        return MarketDataRequest{.curves = {{CurveKind::Discount, futures_.market_index}}};
    }

    Result<Real> value() override {
        // The contract's day counter, not the curve's: the bootstrap implied its futures under it.
        const RateDefinition definition = futures_.rate_definition;
        const double time = year_fraction(definition.day_counter, futures_.start_date, futures_.end_date);
        // An empty or reversed period has no rate to imply, so it fails before a curve is read.
        if (time <= 0.0) return fail::invalid_value("Positive time required");

        report_elements();
        DRAVIK_TRY(const Real opening, market().discount(futures_.market_index, futures_.start_date));
        DRAVIK_TRY(const Real closing, market().discount(futures_.market_index, futures_.end_date));
        // The ratio is the growth over the period. Factors of 0.99 and 0.98 over 0.25 years give
        // 1.0102, which under simple compounding is a rate of 4.08% and a price of 95.92.
        DRAVIK_TRY(const Real rate, implied_rate(opening / closing, definition, time));
        return 100.0 - 100.0 * rate;
    }

    const RateFuturesTrade& futures_;
};

}  // namespace

RateFuturesPricer::RateFuturesPricer() : PricerOf("RateFuturesTrade") {}

Result<EvaluationResults> RateFuturesPricer::price_trade(const Trade& trade, const PricingCall& call) const {
    // Only the contract is passed on, so the result is a quoted price that does not depend on the
    // position's side.
    return RateFuturesValuation(*trade.contract, call).run();
}

}  // namespace dravik
