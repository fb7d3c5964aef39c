/*
 * Translates the shared frame and each leg's own terms into a `MakeLeg` and builds the legs in
 * order. A failure in either one means that no pair is returned.
 */
#include "dravik/instruments/rates/swap_legs.hpp"

#include <cstddef>
#include <utility>

#include "dravik/instruments/cashflows/make_leg.hpp"

namespace dravik {
namespace {

// The leg index also decides the side: 0 takes the frame's first side and any other value the
// opposite. It must therefore match the leg's place in the returned array.
Result<Leg> build_leg(const SwapFrame& frame, const SwapLeg& terms, std::size_t leg_index) {
    MakeLeg maker{
        .leg_index = leg_index,
        .structure = LegStructure::Bullet,
        .side = leg_index == 0 ? frame.first_side : opposite(frame.first_side),
        .asset_class = frame.asset_class,
        .currency = terms.currency,
        .notional = terms.notional,
        .start = frame.start,
        .end = frame.maturity,
        .payment_frequency = terms.frequency,
        .schedule = frame.schedule,
    };
    if (const auto* floating = std::get_if<SwapLeg::Floating>(&terms.rate)) {
        maker.rate_type = LegRateType::Floating;
        maker.forward_index = floating->index;
        maker.spread = floating->spread;
        maker.floating_day_counter = floating->day_counter;
    } else {
        // The variant has just two alternatives, so once `get_if` has found no floating rate, this
        // `get` finds the fixed one.
        maker.rate_type = LegRateType::Fixed;
        maker.fixed_rate = std::get<InterestRate>(terms.rate);
    }
    return maker.build();
}

}  // namespace

Result<std::array<Leg, 2>> build_swap_legs(const SwapFrame& frame, const SwapLeg& first, const SwapLeg& second) {
    DRAVIK_TRY(Leg first_leg, build_leg(frame, first, 0));
    DRAVIK_TRY(Leg second_leg, build_leg(frame, second, 1));
    return std::array{std::move(first_leg), std::move(second_leg)};
}

}  // namespace dravik
