/*
 * Reads strike types by name and writes strikes as text for diagnostics.
 */
#include "dravik/quotes/strike.hpp"

#include "dravik/core/diagnostic_text.hpp"

namespace dravik {

Result<StrikeType> parse_strike_type(std::string_view text) {
    if (const auto type = enum_named_ignoring_case<StrikeType>(text)) return *type;
    return fail::invalid_value("Unknown strike type: {}", text);
}

std::string diagnostic_text(Strike strike) {
    // An `Atm` strike prints its type alone, since its value carries no information.
    if (strike.type == StrikeType::Atm) return diagnostic_text(strike.type);
    return diagnostic_variant(to_string(strike.type), {diagnostic_text(strike.value)});
}

}  // namespace dravik
