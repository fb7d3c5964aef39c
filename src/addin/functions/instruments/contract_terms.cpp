/*
 * Reads the dates and rate conventions that instrument readers share, refusing a date and tenor
 * that are both given or both blank.
 */
#include "addin/functions/instruments/contract_terms.hpp"

#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {

WorksheetResult<DateOrTenor> read_date_field(const Call& call, std::string_view date_parameter,
                                             std::string_view tenor_parameter) {
    // Trimming comes before the tests, so a cell of spaces counts as blank, and an omitted tenor
    // is treated like an empty one. Date 2026-01-15 with tenor 3M is refused; the tenor alone is
    // parsed as a period.
    const std::string_view date = trim(call.text(date_parameter));
    const std::string_view tenor = trim(call.optional_text(tenor_parameter).value_or(""));
    if (date.empty() && tenor.empty()) return refuse("{} or its tenor is required", date_parameter);
    if (tenor.empty()) return parse_iso_date(date);
    if (date.empty()) return parse_period_input(tenor);
    return refuse("supply {} or its tenor, not both", date_parameter);
}

WorksheetResult<RateDefinition> read_rate_definition(const Call& call) {
    RateDefinition definition;
    DRAVIK_TRY(definition.day_counter, parse_day_counter_input(call.text("day_counter")));
    DRAVIK_TRY(definition.compounding, parse_compounding_input(call.text("compounding")));
    DRAVIK_TRY(definition.frequency, parse_frequency_input(call.text("rate_frequency")));
    return definition;
}

}  // namespace dravik::addin
