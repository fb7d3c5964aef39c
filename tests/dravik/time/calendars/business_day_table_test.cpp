/*
 * Compares the tabled business day functions with the rules evaluated day by day. One helper walks
 * a range and checks the test for a single day, the count, the rolls and the list together; the
 * tests run it on every calendar and then from several threads at once.
 */
#include "dravik/time/calendars/business_day_table.hpp"

#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dravik/time/calendars/calendar_rules.hpp"
#include "tests/dravik/time/dates.hpp"

namespace dravik {
namespace {

/// Day by day, within the years that the tables cover.
std::optional<Date> rolled_by_rule(CalendarId id, Date date, int step) {
    // An open date is its own answer. Leaving the covered years ends the search without one, and
    // the tables must do the same.
    for (; easter_dates.contains(date); date = date.add_days(step))
        if (is_business_day_by_rule(id, date)) return date;
    return std::nullopt;
}

/// Each day, the count from the first up to it, its rolls either way, and the list.
void expect_as_by_rule(CalendarId id, DateRange range) {
    std::vector<Date> open_days;
    // Counted rather than asserted day by day, so a broken calendar reports one total instead of
    // thousands of failures.
    int mismatches = 0;
    range.for_each([&](Date date) {
        const bool open = is_business_day_by_rule(id, date);
        if (open) open_days.push_back(date);
        const auto count = std::ssize(open_days);
        // The day was added to the list just above, so the count takes in both ends of the range.
        if (is_business_day(id, date) != open || count_business_days(id, {range.first, date}) != count) ++mismatches;
        for (const int step : {1, -1})
            if (roll_in_tabled_years(id, date, step) != rolled_by_rule(id, date, step)) ++mismatches;
    });
    EXPECT_EQ(mismatches, 0) << to_string(id) << " from " << range.first;
    EXPECT_TRUE(list_business_days(id, range) == open_days) << to_string(id) << " from " << range.first;
    // A range whose last day comes before its first holds nothing.
    EXPECT_TRUE(list_business_days(id, {range.last, range.first}).empty());
}

TEST(BusinessDayTable, EqualsTheRulesOnEveryCalendar) {
    for (const CalendarId id : enum_values<CalendarId>) {
        // A century of ordinary dates, then a stretch across each end of the years with an Easter
        // date.
        expect_as_by_rule(id, {iso_date("1970-01-02"), iso_date("2070-01-01")});
        expect_as_by_rule(id, {iso_date("0000-12-01"), iso_date("0001-02-01")});
        expect_as_by_rule(id, {iso_date("9999-12-01"), iso_date("+10000-02-01")});
    }
}

TEST(BusinessDayTable, IsFilledSafelyByThreadsThatArriveTogether) {
    // The threads join when the vector is destroyed at the end of the test. Their century is one
    // that the test above does not touch, so it does not fill those years for them.
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(expect_as_by_rule, CalendarId::Japan,
                             DateRange{iso_date("3000-01-01"), iso_date("3100-01-01")});
}

}  // namespace
}  // namespace dravik
