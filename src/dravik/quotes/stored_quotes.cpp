/*
 * Stores and finds quotes under the lower-case form of their identifiers, while each quote keeps
 * its own spelling.
 */
#include "dravik/quotes/stored_quotes.hpp"

#include <algorithm>
#include <utility>

#include "dravik/core/text.hpp"

namespace dravik {

const Quote* StoredQuotes::get(std::string_view identifier) const {
    // The pointer refers to the stored quote itself, so a later `insert` of the same identifier
    // changes what it shows.
    const auto found = quotes_.find(to_lower(identifier));
    return found == quotes_.end() ? nullptr : &found->second;
}

void StoredQuotes::insert(Quote quote) {
    // Made first, because the next line moves the quote away.
    std::string key = to_lower(quote.identifier());
    quotes_.insert_or_assign(std::move(key), std::move(quote));
}

std::vector<const Quote*> StoredQuotes::sorted() const {
    std::vector<const Quote*> quotes;
    quotes.reserve(quotes_.size());
    for (const auto& [key, quote] : quotes_)
        quotes.push_back(&quote);
    // The map has no order of its own, so the sort gives a repeatable one.
    std::ranges::sort(quotes, {}, &Quote::identifier);
    return quotes;
}

}  // namespace dravik
