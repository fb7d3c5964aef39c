#pragma once

#include "dravik/core/result.hpp"
#include "dravik/indices/ois_conventions.hpp"
#include "dravik/quotes/quote_details.hpp"

namespace dravik {

/// The terms of the swap behind an OIS quote: its index's defaults, overridden by the identifier's fields after the
/// tenor, overridden by the fixed and floating day counters of the details.
Result<OisConventions> parse_ois_quote(const QuoteDetails& details);

}  // namespace dravik
