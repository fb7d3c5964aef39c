/*
 * Turns the inputs of a fixed-rate bond into a checked leg and wraps it with the bond's
 * identifying data.
 */
#include "dravik/instruments/bonds/fixed_rate_bond.hpp"

#include <utility>

#include "dravik/instruments/bonds/bond_leg.hpp"

namespace dravik {

Result<FixedRateBond> MakeFixedRateBond::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeFixedRateBond", {start, maturity, first_coupon}));
    // Also proves the identifier and currency present, which the dereferences in the return rely
    // on.
    DRAVIK_TRY(MakeLeg terms, fixed_bond_leg_of(*this));
    terms.structure = structure;
    terms.first_coupon = first_coupon;
    terms.payment_frequency = payment_frequency.value_or(Frequency::Semiannual);
    terms.schedule = schedule;
    DRAVIK_TRY(Leg leg, terms.build());
    return FixedRateBond{*identifier, std::move(leg), discount_index, price_base, *currency};
}

Result<FixedRateBond> MakeFixedRateBond::build_using(const InstrumentMarket& market) const {
    return build_over_resolved_coupons(*this, market);
}

}  // namespace dravik
