/*
 * Reads a volatility type by name; text that matches no name gives an error quoting it.
 */
#include "dravik/quotes/volatility_type.hpp"

namespace dravik {

Result<VolatilityType> parse_volatility_type(std::string_view text) {
    if (const auto type = enum_named_ignoring_case<VolatilityType>(text)) return *type;
    return fail::invalid_value("Unknown volatility type: {}", text);
}

}  // namespace dravik
