/*
 * Turns dates given as tenors into absolute ones and stops a build that still holds a tenor. A
 * tenor is advanced from a reference date under the given conventions, while an absolute date
 * passes through unchanged. Writing the resolved date back into a field also clears its tenor, so
 * `build` then accepts it.
 */
#include "dravik/instruments/date_or_tenor.hpp"

#include <algorithm>

namespace dravik {

Result<Date> resolve_date_or_tenor(const DateOrTenor& field, Date reference, std::string_view name,
                                   const ScheduleConventions& conventions) {
    // Tested first, since the tenor branch below would otherwise win and the date would be dropped
    // silently.
    if (field.date && field.tenor) return fail::invalid_value("Supply a date or a tenor for {}, not both", name);
    if (field.tenor) return conventions.advance(reference, *field.tenor);
    if (!field.date) return fail::value_not_set("{}", name);
    if (field.date->is_empty()) return fail::invalid_value("{} must not be empty", name);
    return *field.date;
}

Result<> resolve_term(DateOrTenor& start, DateOrTenor& maturity, const InstrumentMarket& market,
                      const ScheduleConventions& conventions) {
    DRAVIK_TRY(start, resolve_date_or_tenor(start, market.evaluation_date(), "start_date", conventions));
    // Must follow the start, whose date is present only once the step above has succeeded.
    DRAVIK_TRY(maturity, resolve_date_or_tenor(maturity, *start.date, "maturity_date", conventions));
    return {};
}

Result<> resolve_if_given(DateOrTenor& field, Date reference, std::string_view name,
                          const ScheduleConventions& conventions) {
    if (!field.is_given()) return {};
    DRAVIK_TRY(field, resolve_date_or_tenor(field, reference, name, conventions));
    return {};
}

Result<> check_dates_resolved(std::string_view maker, std::initializer_list<DateOrTenor> fields) {
    if (std::ranges::any_of(fields, [](const DateOrTenor& field) { return field.tenor.has_value(); }))
        return fail::unresolved_product(
            "{} has unresolved date tenors. Supply the corresponding absolute dates or call "
            "maker.build_using(&context)",
            maker);
    // An absent date does not equal `Date::EMPTY` and passes here. The makers report it through
    // their check of required inputs.
    if (std::ranges::any_of(fields, [](const DateOrTenor& field) { return field.date == Date::EMPTY; }))
        return fail::invalid_value("{} dates must not be empty", maker);
    return {};
}

}  // namespace dravik
