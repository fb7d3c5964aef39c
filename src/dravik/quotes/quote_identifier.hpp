#pragma once

#include <string_view>

#include "dravik/core/result.hpp"
#include "dravik/quotes/quote_details.hpp"

namespace dravik {

/// The instrument that an identifier such as "swap_USD_SOFR_5Y" describes. The first field names its kind, and an
/// empty field skips an optional one. Nothing checks that an index is known: an unknown name is an `Other` index.
/// The separator is one character.
Result<QuoteDetails> parse_quote_identifier(std::string_view identifier, std::string_view separator = "_");

}  // namespace dravik
