/*
 * Joins the details of a quote to its levels; the identifier is the one kept in the details.
 */
#pragma once

#include <string>

#include "dravik/quotes/quote_details.hpp"
#include "dravik/quotes/quote_levels.hpp"

namespace dravik {

struct Quote {
    QuoteDetails details;
    QuoteLevels levels;

    const std::string& identifier() const { return details.identifier; }

    friend bool operator==(const Quote&, const Quote&) = default;
};

}  // namespace dravik
