/*
 * Builds a deposit as a fixed-rate leg with a single payment, on whichever side the maker names.
 */
#include "dravik/instruments/bonds/fixed_rate_deposit.hpp"

#include <utility>

#include "dravik/instruments/bonds/bond_leg.hpp"

namespace dravik {

Result<FixedRateDepositTrade> MakeFixedRateDeposit::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeFixedRateDeposit", {start, maturity}));
    DRAVIK_TRY(MakeLeg terms, fixed_bond_leg_of(*this));
    // Replaces the receiving side that `bond_leg_of` sets.
    terms.side = side;
    terms.payment_frequency = Frequency::Once;
    DRAVIK_TRY(Leg leg, terms.build());
    // The dereferenced inputs were all found present by `fixed_bond_leg_of` above.
    return FixedRateDepositTrade{*identifier, std::move(leg), discount_index, base_level,
                                 *start.date, *maturity.date, *currency};
}

Result<FixedRateDepositTrade> MakeFixedRateDeposit::build_using(const InstrumentMarket& market) const {
    return build_over_resolved_term(*this, market);
}

}  // namespace dravik
