/*
 * Turns strategy names into enum values. The three parsers work alike: a lookup that ignores case,
 * then an error that quotes the text as it was given. The accepted spellings come from the
 * `names_of` lists in the header, so a new strategy needs no change here.
 */
#include "dravik/quotes/quote_strategies.hpp"

namespace dravik {

Result<OptionStrategy> parse_option_strategy(std::string_view text) {
    if (const auto strategy = enum_named_ignoring_case<OptionStrategy>(text)) return *strategy;
    return fail::invalid_value("Unknown option strategy: {}", text);
}

Result<BondCalibrationStrategy> parse_bond_calibration_strategy(std::string_view text) {
    if (const auto strategy = enum_named_ignoring_case<BondCalibrationStrategy>(text)) return *strategy;
    return fail::invalid_value("Unknown fixed-rate bond calibration strategy: {}", text);
}

Result<FxForwardCalibrationStrategy> parse_fx_forward_calibration_strategy(std::string_view text) {
    if (const auto strategy = enum_named_ignoring_case<FxForwardCalibrationStrategy>(text)) return *strategy;
    return fail::invalid_value("Unknown FX forward calibration strategy: {}", text);
}

}  // namespace dravik
