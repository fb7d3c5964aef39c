#include "dravik/quotes/quote_levels.hpp"

#include "dravik/core/text.hpp"

namespace dravik {

Result<double> QuoteLevels::level(QuoteLevel side) const {
    const auto& value = side == QuoteLevel::Mid ? mid : side == QuoteLevel::Bid ? bid : ask;
    if (!value) return fail::not_found("No {} quote available", to_lower(to_string(side)));
    return *value;
}

}  // namespace dravik
