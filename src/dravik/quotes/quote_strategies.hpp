#pragma once

#include <cstdint>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

/// The combination of options that a volatility quote refers to.
enum class OptionStrategy : std::uint8_t { Straddle, Strangle, RiskReversal, Butterfly };

constexpr auto names_of(OptionStrategy) {
    return names("Straddle", "Strangle", "RiskReversal", "Butterfly");
}

/// Whether a bond quote's level is a price or a yield.
enum class BondCalibrationStrategy : std::uint8_t { AnchorPrice, AnchorYield };

constexpr auto names_of(BondCalibrationStrategy) {
    return names("AnchorPrice", "AnchorYield");
}

/// Whether an FX forward quote's level is forward points or the outright rate.
enum class FxForwardCalibrationStrategy : std::uint8_t { AnchorForwardPoints, AnchorOutrightPrice };

constexpr auto names_of(FxForwardCalibrationStrategy) {
    return names("AnchorForwardPoints", "AnchorOutrightPrice");
}

/// Each by name, ignoring case.
Result<OptionStrategy> parse_option_strategy(std::string_view text);
Result<BondCalibrationStrategy> parse_bond_calibration_strategy(std::string_view text);
Result<FxForwardCalibrationStrategy> parse_fx_forward_calibration_strategy(std::string_view text);

}  // namespace dravik
