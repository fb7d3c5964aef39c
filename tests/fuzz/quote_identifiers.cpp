// Quote identifiers: what parses has a JSON form that reads back to the same details, and the separator is only a
// separator: the same fields joined by another character mean the same instrument.

#include <algorithm>

#include "dravik/core/json/from_text.hpp"
#include "dravik/core/json/to_text.hpp"
#include "dravik/formats/quote_forms.hpp"
#include "dravik/quotes/quote_identifier.hpp"
#include "tests/fuzz/fuzz_check.hpp"

void dravik::fuzz::check_input(std::string_view text) {
    const auto details = parse_quote_identifier(text);
    if (!details) {
        require(!to_string(details.error()).empty(), "a refused identifier has a message", text);
        return;
    }
    require(details->identifier == text, "the details keep their identifier", text);

    const std::string written = json::to_text(*details);
    const auto read = json::from_text<QuoteDetails>(written);
    require(read.has_value(), "the details' JSON reads", read ? written : read.error().text + " in " + written);
    require(*read == *details, "the details' JSON reads back equal", written);

    if (text.find('|') == std::string_view::npos) {
        std::string other(text);
        std::ranges::replace(other, '_', '|');
        auto separated = parse_quote_identifier(other, "|");
        require(separated.has_value(), "another separator reads the same fields", other);
        separated->identifier = details->identifier;
        require(*separated == *details, "another separator gives the same details", other);
    }
}
