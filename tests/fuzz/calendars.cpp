// Calendar texts, joint calendars among them: what parses is written in a form that parses back to an equal calendar,
// and asks about any date fail as values, never as faults.

#include "dravik/core/enum_names.hpp"
#include "dravik/time/calendar.hpp"
#include "tests/fuzz/fuzz_check.hpp"

void dravik::fuzz::check_input(std::string_view text) {
    const auto calendar = read_back(text, [](std::string_view form) { return Calendar::parse(form); });
    if (!calendar) return;
    const std::string written = to_string(*calendar);
    require(to_string(*Calendar::parse(written)) == written, "a calendar is written as before", written);

    for (const Date date : {Date::from_ymd(2024, 12, 25), Date::from_ymd(1, 1, 1), Date::from_ymd(9999, 12, 31),
                            Date::EMPTY, Date::LAST}) {
        const auto open = calendar->is_business_day(date);
        for (const auto convention : enum_values<BusinessDayConvention>) {
            const auto adjusted = calendar->adjust(date, convention);
            if (open && *open && adjusted) require(*adjusted == date, "a business day is its own adjustment", written);
        }
        (void)calendar->advance(date, {-2, TimeUnit::Days}, BusinessDayConvention::Following);
        (void)calendar->end_of_month(date);
    }
}
