/*
 * Applies scenario shifts to a copy of a quote, matching each shift to the quote by the fields of
 * their identifiers.
 */
#include "dravik/quotes/quote_shift.hpp"

#include <algorithm>

#include "dravik/core/text.hpp"

namespace dravik {
namespace {

bool selects(const QuoteShift& shift, const Quote& quote) {
    const auto fields = split(quote.identifier(), '_');
    return std::ranges::all_of(split(shift.identifier, '_'), [&](std::string_view wanted) {
        return std::ranges::any_of(fields, [&](std::string_view field) { return equal_ignoring_case(field, wanted); });
    });
}

void apply(const QuoteShift& shift, std::optional<double>& level) {
    // A relative 0.01 turns 0.05 into 0.0505; an absolute 0.01 turns it into 0.06.
    if (level) level = shift.relative ? *level * (1.0 + shift.value) : *level + shift.value;
}

}  // namespace

Quote apply_quote_shifts(std::span<const QuoteShift> shifts, Quote quote) {
    // Order matters: 0.05 shifted by 0.01 and then by a relative 0.1 gives 0.066, the other way
    // round 0.065.
    for (const QuoteShift& shift : shifts) {
        if (!selects(shift, quote)) continue;
        apply(shift, quote.levels.mid);
        apply(shift, quote.levels.bid);
        apply(shift, quote.levels.ask);
    }
    return quote;
}

}  // namespace dravik
