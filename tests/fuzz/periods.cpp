// Periods and tenors: what parses writes a text that parses back to it, and any parsed period can be added, and moves
// a date or a business day, with a failure as a value, never a fault.

#include "addin/xl/text_inputs.hpp"
#include "dravik/core/text.hpp"
#include "dravik/time/calendar.hpp"
#include "dravik/time/period.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace dravik::fuzz {
namespace {

void move_dates(Period period) {
    static const Calendar target = *Calendar::parse("TARGET");
    for (const Date date : {Date::from_ymd(2024, 1, 31), Date::from_ymd(2024, 2, 29), Date::EMPTY, Date::LAST,
                            Date::from_ymd(Date::first_year, 1, 2)}) {
        const auto advanced = date.advance(period, 3);
        if (advanced) require(!advanced->is_empty(), "an advanced date is a date", to_string(period));
        (void)target.advance(date, period, BusinessDayConvention::ModifiedFollowing, true);
    }
}

}  // namespace
}  // namespace dravik::fuzz

void dravik::fuzz::check_input(std::string_view text) {
    const auto input = addin::parse_period_input(text);
    require(input.has_value() == Period::parse(trim(text)).has_value(), "a cell's period is the trimmed text's", text);
    const auto period = read_back(text, [](std::string_view form) { return Period::parse(form); });
    if (!period) return;
    require(!diagnostic_text(*period).empty(), "a period has a diagnostic text");
    if (const auto sum = period->add(*period)) require(sum->units == period->units, "a period doubles in its unit");
    move_dates(*period);
}
