/*
 * Notes on a leg the rate terms its coupons share, and scales and orients a finished leg for a
 * position.
 */
#include "dravik/instruments/cashflows/leg.hpp"

#include <utility>

#include "dravik/core/overloaded.hpp"

namespace dravik {

void Leg::describe_coupons(const CouponDefinition& coupons) {
    // Only the fields of the matching kind are written; the others keep what they held.
    std::visit(Overloaded{
                   [this](const InterestRate& rate) { fixed_rate = rate; },
                   [this](const FloatingRate& rate) {
                       spread = rate.spread;
                       forward_index = rate.market_index;
                   },
               },
               coupons.rate());
}

Result<Leg, std::string> scale_leg(Leg leg, double factor, TradeSide side) {
    for (Cashflow& cashflow : leg.cashflows) {
        DRAVIK_TRY(cashflow, scale_cashflow(std::move(cashflow), factor));
    }
    // The reversal is carried by the side alone; the amounts are not negated for it.
    if (side == TradeSide::PayShort) leg.side = opposite(leg.side);
    return leg;
}

}  // namespace dravik
