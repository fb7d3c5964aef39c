/*
 * Hands a trade to the first pricer that supports it, after checking the fair-rate requests, so an
 * invalid request fails even when no pricer matches.
 */
#include "dravik/pricers/pricer_registry.hpp"

#include <utility>

namespace dravik {

void PricerRegistry::add(std::shared_ptr<const NativePricer> pricer) {
    // Inserted at the front so that `evaluate` meets it before older pricers of the same kind.
    pricers_.insert(pricers_.begin(), std::move(pricer));
}

Result<EvaluationResults> PricerRegistry::evaluate(const AnyPosition& trade, Requests requests,
                                                   const MarketData& market) const {
    DRAVIK_CHECK(check_single_fair_rate_target(requests));
    for (const auto& pricer : pricers_)
        if (pricer->supports(trade)) return pricer->price(trade, requests, market);
    return fail::not_found("No pricer registered for trade type: {}", type_identity(trade));
}

}  // namespace dravik
