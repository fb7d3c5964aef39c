/*
 * Builds a floating-rate note by filling the shared bond leg with an index, a spread and coupon
 * terms. `build_using` first resolves tenors against the market and then runs the same `build`.
 */
#include "dravik/instruments/bonds/floating_rate_note.hpp"

#include <utility>

#include "dravik/instruments/bonds/bond_leg.hpp"

namespace dravik {

Result<FloatingRateNoteTrade> MakeFloatingRateNote::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeFloatingRateNote", {start, maturity, first_coupon}));
    // `fixed_bond_leg_of` would demand a rate and its definition, which a note lacks, so the note
    // lists its own required inputs. The unguarded dereferences in the return depend on this list.
    DRAVIK_CHECK(check_required({{"Notional", notional},
                                 {"Start date", start.date},
                                 {"Maturity date", maturity.date},
                                 {"Currency", currency},
                                 {"Forward index", forward_index},
                                 {"Identifier", identifier}}));
    MakeLeg terms = bond_leg_of(*this);
    terms.structure = structure;
    // `bond_leg_of` presets a received leg.
    terms.side = side;
    terms.first_coupon = first_coupon;
    terms.payment_frequency = payment_frequency.value_or(Frequency::Quarterly);
    terms.schedule = schedule;
    terms.rate_type = LegRateType::Floating;
    terms.forward_index = forward_index;
    terms.spread = spread;
    DRAVIK_TRY(Leg leg, terms.build());
    return FloatingRateNoteTrade{*identifier, std::move(leg), discount_index, *forward_index, base_level, *currency};
}

Result<FloatingRateNoteTrade> MakeFloatingRateNote::build_using(const InstrumentMarket& market) const {
    return build_over_resolved_coupons(*this, market);
}

}  // namespace dravik
