#pragma once

#include <span>
#include <string>

#include "dravik/quotes/quote.hpp"

namespace dravik {

/// A scenario's change to the levels of some quotes.
struct QuoteShift {
    /// Selects the quotes whose identifiers have every field of this one, in any order and case: "SOFR", "USD_5Y".
    std::string identifier;
    double value = 0.0;
    /// Multiplies a level by 1 + `value` instead of adding `value` to it.
    bool relative = false;
};

/// The shifts that select the quote apply one after another. An absent level stays absent.
Quote apply_quote_shifts(std::span<const QuoteShift> shifts, Quote quote);

}  // namespace dravik
