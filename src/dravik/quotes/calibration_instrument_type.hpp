#pragma once

#include <cstdint>
#include <string>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/format.hpp"

namespace dravik {

/// The kind of contract built from a quote to calibrate a curve or a model.
enum class CalibrationInstrumentType : std::uint8_t {
    FixedRateDeposit,
    FixedRateBond,
    OIS,
    Swap,
    BasisSwap,
    RateFutures,
    FxForward,
    FixFloatCrossCurrencySwap,
    FloatFloatCrossCurrencySwap,
    EquityCall,
    EquityPut,
    FxCall,
    FxPut,
    CapFloor,
    CapletFloorlet,
    EuropeanSwaption,
};

constexpr auto names_of(CalibrationInstrumentType) {
    return names("FixedRateDeposit", "FixedRateBond", "OIS", "Swap", "BasisSwap", "RateFutures", "FxForward",
                 "FixFloatCrossCurrencySwap", "FloatFloatCrossCurrencySwap", "EquityCall", "EquityPut", "FxCall",
                 "FxPut", "CapFloor", "CapletFloorlet", "EuropeanSwaption");
}

/// Messages give the name with its type: "CalibrationInstrumentType::CapFloor".
inline std::string to_string(CalibrationInstrumentType type) {
    return formatted("CalibrationInstrumentType::{}", to_string<CalibrationInstrumentType>(type));
}

}  // namespace dravik
