/*
 * Looks up a compounding by name without regard to case, and quotes the text unchanged on failure.
 */
#include "dravik/indices/compounding.hpp"

namespace dravik {

Result<Compounding> parse_compounding(std::string_view text) {
    if (const auto compounding = enum_named_ignoring_case<Compounding>(text)) return *compounding;
    return fail::invalid_value("Invalid compounding: {}", text);
}

}  // namespace dravik
