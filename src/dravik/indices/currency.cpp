/*
 * Parses a currency code after trimming it; case still counts, so usd is refused, and errors quote
 * the trimmed code.
 */
#include "dravik/indices/currency.hpp"

#include "dravik/core/text.hpp"

namespace dravik {

Result<Currency> parse_currency(std::string_view text) {
    const std::string_view code = trim(text);
    if (const auto currency = enum_named<Currency>(code)) return *currency;
    return fail::invalid_value("Invalid currency: {}", code);
}

}  // namespace dravik
