/*
 * Lists the instrument kinds that a pricer configuration can name, together with their text forms.
 */
#pragma once

#include <cstdint>

#include "dravik/core/enum_names.hpp"

namespace dravik {

/// The kind of instrument that a pricer configuration applies to.
enum class PricerInstrumentType : std::uint8_t {
    FixedRateBond,
    SteppedCouponBond,
    FloatingRateNote,
    FixedRateDeposit,
    Loan,
    Swap,
    OIS,
    BasisSwap,
    FloatFloatCrossCurrencySwap,
    FixFloatCrossCurrencySwap,
    FxForward,
    FxEuropeanOption,
    EquityEuropeanOption,
    CreditDefaultSwap,
    CapFloor,
    CapletFloorlet,
    EuropeanSwaption,
    RateFutures,
};

// The strings carry no enumerator, so position is their only link: both lists must keep the same
// order and length. An enumerator inserted in the middle needs its string at the same place.
constexpr auto names_of(PricerInstrumentType) {
    return names("FixedRateBond", "SteppedCouponBond", "FloatingRateNote", "FixedRateDeposit", "Loan", "Swap", "OIS",
                 "BasisSwap", "FloatFloatCrossCurrencySwap", "FixFloatCrossCurrencySwap", "FxForward",
                 "FxEuropeanOption", "EquityEuropeanOption", "CreditDefaultSwap", "CapFloor", "CapletFloorlet",
                 "EuropeanSwaption", "RateFutures");
}

}  // namespace dravik
