/*
 * Prices a cap or floor by handing all its caplets, as one strip, to the valuation that sums them.
 */
#include "dravik/pricers/closed_form/cap_pricer.hpp"

#include <utility>

#include "dravik/pricers/closed_form/caplet_valuation.hpp"

namespace dravik {

ClosedFormBlackCapPricer::ClosedFormBlackCapPricer(SharedDiscountPolicy discount_policy)
    : PricerOf("dravik::instruments::rates::capfloor::CapFloorTrade"), discount_policy_(std::move(discount_policy)) {}

Result<EvaluationResults> ClosedFormBlackCapPricer::price_trade(const Trade& trade, const PricingCall& call) const {
    const CapFloorTrade& cap = *trade.contract;
    // The strip refers to the contract's caplets and index without copying them. With the flag
    // set, one caplet that has begun refuses the whole cap.
    const CapletStrip strip{.caplets = cap.caplets,
                            .market_index = cap.market_index,
                            .discount_target = cap.discount_target(),
                            .refuses_begun_periods = true};
    return CapletValuation(call, strip, trade, discount_policy_.get()).run();
}

}  // namespace dravik
