/*
 * Lists the kinds of instrument that a quote can describe, with their printable names.
 */
#pragma once

#include <cstdint>

#include "dravik/core/enum_names.hpp"

namespace dravik {

// A value added here also needs a name below and a grammar in quote_identifier.cpp, where a
// static_assert compares the number of grammars with the number of values.
enum class QuoteInstrumentType : std::uint8_t {
    DiscountFactor,
    ZeroRate,
    FixedRateDeposit,
    FixedRateBond,
    BasisSwap,
    OIS,
    Swap,
    EquityCall,
    EquityPut,
    FxCall,
    FxPut,
    FixFloatCrossCurrencySwap,
    FloatFloatCrossCurrencySwap,
    FxForward,
    Future,
    ConvexityAdjustment,
    CapletFloorlet,
    EuropeanSwaption,
    CapFloor,
    Cds,
};

// The names stand in the order of the enumerators; keep both lists in step.
constexpr auto names_of(QuoteInstrumentType) {
    return names("DiscountFactor", "ZeroRate", "FixedRateDeposit", "FixedRateBond", "BasisSwap", "OIS", "Swap",
                 "EquityCall", "EquityPut", "FxCall", "FxPut", "FixFloatCrossCurrencySwap",
                 "FloatFloatCrossCurrencySwap", "FxForward", "Future", "ConvexityAdjustment", "CapletFloorlet",
                 "EuropeanSwaption", "CapFloor", "Cds");
}

}  // namespace dravik
