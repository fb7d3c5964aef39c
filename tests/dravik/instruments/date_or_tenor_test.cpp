/*
 * Checks how a field that holds either a date or a tenor becomes a date. A date passes through
 * untouched, while a tenor is advanced from a reference date under the given conventions. A
 * separate check reports tenors that were never resolved.
 */
#include "dravik/instruments/date_or_tenor.hpp"

#include <gtest/gtest.h>

#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

TEST(DateOrTenor, AdjustsTenorsButNeverDates) {
    const ScheduleConventions weekdays{CalendarId::WeekendsOnly, BusinessDayConvention::Following};
    ScheduleConventions month_ends = weekdays;
    month_ends.end_of_month = true;
    // With a calendar, day tenors count business days: two from Friday 03-14 reach Tuesday 03-18.
    // Without one they count plain days and may end on a Sunday, 03-16. Zero days leaves even a
    // Saturday alone. The end-of-month flag carries 02-28 to 03-31 and not to 03-28.
    const struct {
        DateOrTenor field;
        const char* reference;
        ScheduleConventions conventions;
        const char* expected;
    } cases[] = {
        {iso_date("2025-03-15"), "2025-01-01", weekdays, "2025-03-15"},
        {days(0), "2025-03-15", weekdays, "2025-03-15"},
        {days(2), "2025-03-14", weekdays, "2025-03-18"},
        {days(-2), "2025-03-17", weekdays, "2025-03-13"},
        {days(2), "2025-03-14", {}, "2025-03-16"},
        {months(1), "2025-02-15", weekdays, "2025-03-17"},
        {months(1), "2025-02-28", weekdays, "2025-03-28"},
        {months(1), "2025-02-28", month_ends, "2025-03-31"},
    };
    for (const auto& [field, reference, conventions, expected] : cases)
        EXPECT_EQ(must(resolve_date_or_tenor(field, iso_date(reference), "x", conventions)), iso_date(expected));
}

TEST(DateOrTenor, NeedsAReferenceOnlyForATenor) {
    EXPECT_EQ(must(resolve_date_or_tenor(Date(), Date::EMPTY, "start_date")), Date());
    // Even a tenor of zero days needs a real reference.
    EXPECT_EQ(error_of(resolve_date_or_tenor(days(0), Date::EMPTY, "start_date")),
              "Invalid value error: Cannot advance an empty date; supply a valid anchor date");
    EXPECT_EQ(error_of(resolve_date_or_tenor({}, Date(), "start_date")), "Value not set error: start_date");
}

TEST(DateOrTenor, ReportsATenorAheadOfAnEmptyDate) {
    // The empty date stands first in the list, yet the tenor is reported, since resolving it is
    // the more useful remedy.
    EXPECT_EQ(error_of(check_dates_resolved("MakeSwap", {Date::EMPTY, years(1)})),
              "Unresolved product: MakeSwap has unresolved date tenors. Supply the corresponding absolute dates or "
              "call maker.build_using(&context)");
}

}  // namespace
}  // namespace dravik
