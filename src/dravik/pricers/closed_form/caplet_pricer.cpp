/*
 * Prices a single caplet or floorlet as a strip of one, through the same valuation as a cap.
 */
#include "dravik/pricers/closed_form/caplet_pricer.hpp"

#include <utility>

#include "dravik/pricers/closed_form/caplet_valuation.hpp"

namespace dravik {

ClosedFormBlackCapletPricer::ClosedFormBlackCapletPricer(SharedDiscountPolicy discount_policy)
    : PricerOf("dravik::instruments::rates::capletfloorlet::CapletFloorletTrade"),
      discount_policy_(std::move(discount_policy)) {}

Result<EvaluationResults> ClosedFormBlackCapletPricer::price_trade(const Trade& trade, const PricingCall& call) const {
    const CapletFloorletTrade& caplet = *trade.contract;
    // The span points at the contract itself, which must outlive the valuation. The flag for begun
    // periods keeps its default, false.
    const CapletStrip strip{std::span(&caplet, 1), caplet.market_index, caplet.discount_target()};
    return CapletValuation(call, strip, trade, discount_policy_.get()).run();
}

}  // namespace dravik
