/*
 * Computes the fraction of a year between two dates under each day count convention. The 30/360
 * counters work on year, month and day, `ActualActual` splits the span at year ends, and
 * `Business252` counts Brazilian business days. The two commonest counters are answered inline in
 * the header, which sends the others here. `checked_year_fraction` adds a failure for dates that
 * the Brazilian calendar cannot answer.
 */
#include "dravik/time/day_counter.hpp"

#include <algorithm>

#include "dravik/core/fault.hpp"
#include "dravik/time/calendar.hpp"
#include "dravik/time/calendars/business_day_table.hpp"
#include "dravik/time/calendars/calendar_rules.hpp"

namespace dravik {
namespace {

constexpr CalendarId business_252_calendar = CalendarId::BrazilSettlement;

int thirty_360_days(YearMonthDay start, YearMonthDay end) {
    const int start_day = std::min(start.day, 30);
    // An end on the 31st becomes the 30th only if the start was the 30th or 31st. January 31 to
    // March 31 is 60 days, but January 15 to March 31 is 76.
    const int end_day = start_day == 30 ? std::min(end.day, 30) : end.day;
    return 360 * (end.year - start.year) + 30 * (end.month - start.month) + end_day - start_day;
}

bool ends_february(YearMonthDay date) {
    return date.month == 2 && date.day == days_in_month(date.year, 2);
}

int thirty_360_us_days(YearMonthDay start, YearMonthDay end) {
    // The end of February counts as a 30th. The end date is changed only when both are such days,
    // so February 28, 2023 to February 29, 2024 is exactly 360 days.
    if (ends_february(start)) {
        if (ends_february(end)) end.day = 30;
        start.day = 30;
    }
    return thirty_360_days(start, end);
}

double actual_actual(Date start, Date end) {
    if (end < start) return -actual_actual(end, start);
    const int start_year = start.year();
    const int end_year = end.year();
    const auto part_of = [](int year, int days) { return static_cast<double>(days) / days_in_year(year); };
    if (start_year == end_year) return part_of(start_year, end.days_since(start));
    // Adds the rest of the first year, the whole years between and the elapsed part of the last.
    // July 1, 2023 to July 1, 2024 is 184/365 + 0 + 182/366, about 1.0014.
    return part_of(start_year, Date::from_ymd(start_year + 1, 1, 1).days_since(start)) + (end_year - start_year - 1) +
           part_of(end_year, end.days_since(Date::from_ymd(end_year, 1, 1)));
}

/// In the range from `first` to `last`, both included.
int business_252_days_in(Date first, Date last) {
    if (easter_dates.contains(first) && easter_dates.contains(last))
        return count_business_days(business_252_calendar, {first, last});
    // Outside the Easter range only weekends are known. The holidays are counted in the part that
    // overlaps it, as weekdays less business days, and taken off the weekdays of the whole range.
    const DateRange known{std::max(first, easter_dates.first), std::min(last, easter_dates.last)};
    const int holidays =
        count_business_days(CalendarId::WeekendsOnly, known) - count_business_days(business_252_calendar, known);
    return count_business_days(CalendarId::WeekendsOnly, {first, last}) - holidays;
}

int business_252_days(Date start, Date end) {
    if (start == end) return 0;
    // The start is counted and the end is not, in either direction, so swapping the dates can
    // change more than the sign: Saturday to Monday gives 0, Monday to Saturday gives -1. Equal
    // dates are handled above, so the one-day step stays within range.
    return start < end ? business_252_days_in(start, end.add_days(-1)) : -business_252_days_in(end.add_days(1), start);
}

}  // namespace

Result<DayCounter> parse_day_counter(std::string_view text) {
    if (const auto day_counter = enum_named_ignoring_case<DayCounter>(text)) return *day_counter;
    return fail::invalid_value("Invalid day counter: {}", text);
}

double detail::other_year_fraction(DayCounter day_counter, Date start, Date end) {
    switch (day_counter) {
        case DayCounter::Actual360:
        // These go back to the inline function, which answers them itself. Without its two cases
        // the functions would call each other endlessly.
        case DayCounter::Actual365: return year_fraction(day_counter, start, end);
        case DayCounter::Thirty360: return thirty_360_days(start.ymd(), end.ymd()) / 360.0;
        case DayCounter::Thirty360US: return thirty_360_us_days(start.ymd(), end.ymd()) / 360.0;
        case DayCounter::ActualActual: return actual_actual(start, end);
        case DayCounter::Business252: return business_252_days(start, end) / 252.0;
    }
    throw Fault("unknown day counter");
}

Result<double> checked_year_fraction(DayCounter day_counter, Date start, Date end) {
    if (day_counter == DayCounter::Business252)
        DRAVIK_CHECK(Calendar(business_252_calendar).business_days_between(start, end));
    return year_fraction(day_counter, start, end);
}

}  // namespace dravik
