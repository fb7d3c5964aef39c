/*
 * Checks the settings of a curve and stops at the first problem, which becomes the message that
 * the user sees.
 */
#include "addin/xl/curve_inputs.hpp"

#include <unordered_set>

#include "dravik/core/text.hpp"
#include "dravik/quotes/quote_identifier.hpp"

namespace dravik::addin {

WorksheetResult<> validate_curve_quote_identifiers(std::span<const std::string> identifiers) {
    if (identifiers.empty()) return refuse("a bootstrapped configuration requires quote identifiers");
    std::unordered_set<std::string> seen;
    for (const std::string& identifier : identifiers) {
        DRAVIK_CHECK(parse_quote_identifier(identifier));
        // Compared in lower case, so "ABC" after "abc" is a duplicate; the message shows the later
        // spelling as it was typed.
        if (!seen.insert(to_lower(identifier)).second) return refuse("duplicate quote identifier: {}", identifier);
    }
    return {};
}

WorksheetResult<> validate_curve_configuration(const CurveConfiguration& configuration) {
    DRAVIK_CHECK(configuration.validate_composite());
    // A composite ends here, before its quotes are looked at, so an empty list is no error for it.
    if (configuration.is_composite()) return {};
    return validate_curve_quote_identifiers(configuration.quotes);
}

}  // namespace dravik::addin
