/*
 * Turns text into a business day convention by its name, and fails quoting the text when none
 * matches.
 */
#include "dravik/time/business_day_convention.hpp"

namespace dravik {

Result<BusinessDayConvention> parse_business_day_convention(std::string_view text) {
    if (const auto convention = enum_named_ignoring_case<BusinessDayConvention>(text)) return *convention;
    return fail::invalid_value("Invalid business day convention: {}", text);
}

}  // namespace dravik
