/*
 * Splits an identifier into views of the caller's text and hands them out through a cursor that
 * moves only forward.
 */
#include "dravik/quotes/identifier_fields.hpp"

#include "dravik/core/fault.hpp"
#include "dravik/core/text.hpp"

namespace dravik {

IdentifierFields::IdentifierFields(std::string_view identifier, std::string_view separator) : identifier_(identifier) {
    ensure(!separator.empty(), "an identifier's separator is one character");
    std::string_view rest = identifier;
    // Adjacent separators give an empty field: "A__B" cut at "_" yields "A", "" and "B".
    for (auto end = rest.find(separator); end != std::string_view::npos; end = rest.find(separator)) {
        fields_.push_back(rest.substr(0, end));
        rest.remove_prefix(end + separator.size());
    }
    fields_.push_back(rest);
}

std::string_view IdentifierFields::take() {
    const std::string_view field = peek();
    skip();
    return field;
}

// Also true past the last field, so an omitted tail reads like empty fields.
bool IdentifierFields::skip_if_empty() {
    if (!peek().empty()) return false;
    skip();
    return true;
}

Result<Period> parse_period_field(std::string_view field) {
    return Period::parse(to_upper(field));
}

}  // namespace dravik
