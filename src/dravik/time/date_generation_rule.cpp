/*
 * Looks a rule up by its enum name and quotes the text in the failure.
 */
#include "dravik/time/date_generation_rule.hpp"

namespace dravik {

Result<DateGenerationRule> parse_date_generation_rule(std::string_view text) {
    if (const auto rule = enum_named_ignoring_case<DateGenerationRule>(text)) return *rule;
    return fail::invalid_value("Invalid date generation rule: {}", text);
}

}  // namespace dravik
