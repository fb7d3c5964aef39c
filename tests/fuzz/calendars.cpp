// Calendar texts, joint calendars among them: what parses is written in a form that parses back to an equal calendar,
// and asks about any date fail as values, never as faults.

#include "dravik/core/enum_names.hpp"
#include "dravik/time/calendar.hpp"
#include "tests/fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dravik;
    using namespace dravik::fuzz;
    const std::string_view text = text_of(data, size);
    const auto calendar = Calendar::parse(text);
    if (!calendar) {
        require(!to_string(calendar.error()).empty(), "a refused calendar has a message", text);
        return 0;
    }
    const std::string written = to_string(*calendar);
    const auto again = Calendar::parse(written);
    require(again && *again == *calendar, "a calendar's text parses back to it", written);
    require(to_string(*again) == written, "a calendar is written as before", written);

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
    return 0;
}
