/*
 * Builds a set of levels with one side filled, and reads one side back as a value or an error.
 */
#include "dravik/quotes/quote_levels.hpp"

#include "dravik/core/text.hpp"

namespace dravik {

QuoteLevels QuoteLevels::only(QuoteLevel side, double value) {
    if (side == QuoteLevel::Mid) return {.mid = value};
    return side == QuoteLevel::Bid ? QuoteLevels{.bid = value} : QuoteLevels{.ask = value};
}

Result<double> QuoteLevels::level(QuoteLevel side) const {
    // Whatever is neither `Mid` nor `Bid` is read as the ask, as in `only`.
    const auto& value = side == QuoteLevel::Mid ? mid : side == QuoteLevel::Bid ? bid : ask;
    if (!value) return fail::not_found("No {} quote available", to_lower(to_string(side)));
    return *value;
}

}  // namespace dravik
