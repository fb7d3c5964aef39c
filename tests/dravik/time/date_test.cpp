/*
 * Checks the calendar arithmetic, text form and limits of Date. Conversions are compared day by
 * day with std::chrono, and the other tests use tables of text read by iso_date. Date::EMPTY has a
 * place on the same line of days, just below the range that advance may reach, so the edge cases
 * treat it apart from ordinary dates.
 */
#include "dravik/time/date.hpp"

#include <chrono>
#include <limits>

#include <gtest/gtest.h>

#include "dravik/time/date_range.hpp"
#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

TEST(Date, AgreesWithTheStandardLibraryOverALeapCycleAndAroundYearZero) {
    // A serial number counts days from 1 January 1970, as sys_days does. The checks cover both
    // directions, from fields to date and from date to fields. An ASSERT leaves just this lambda,
    // so the walk goes on to the next date after a failure.
    const auto check = [](Date date) {
        const std::chrono::sys_days days{std::chrono::days(date.serial())};
        const std::chrono::year_month_day expected(days);
        ASSERT_EQ(Date::from_ymd(int{expected.year()}, unsigned{expected.month()}, unsigned{expected.day()}), date);
        ASSERT_EQ(Date::from_ymd(date.year(), date.month(), date.day()), date);
        // The standard library numbers Sunday 0, and Weekday numbers it 1.
        ASSERT_EQ(static_cast<unsigned>(date.weekday()), std::chrono::weekday(days).c_encoding() + 1);
    };
    // The Gregorian pattern of leap years repeats after 400 years, so this range meets every case,
    // including 1900 without a leap day and 2000 with one. The next range crosses from negative
    // years through year 0.
    DateRange{iso_date("1800-01-01"), iso_date("2200-12-31")}.for_each(check);
    DateRange{iso_date("-0005-01-01"), iso_date("0005-01-01")}.for_each(check);
}

TEST(Date, TextReadsBackInEveryYear) {
    // Years beyond four digits need a plus sign, and year 0 exists and is a leap year.
    for (const std::string text : {"2024-03-05", "0000-02-29", "-0001-12-31", "+10000-01-01", "+262142-12-31"})
        EXPECT_EQ(to_string(iso_date(text)), text);
    EXPECT_EQ(to_string(Date::EMPTY), "-262143-01-01");
    // Spaces may come before a number, and a month or day may have one digit.
    EXPECT_EQ(iso_date(" 2024- 1-5"), Date::from_ymd(2024, 1, 5));
}

TEST(Date, BadTextSaysWhatIsWrong) {
    // The order of the checks shows in the reasons: "2024-02-30x" is blamed for its trailing x
    // before its impossible day. Without a plus sign a year ends after four digits, so
    // "10000-01-01" has a 0 where a hyphen must stand.
    const std::pair<std::string, std::vector<std::string>> cases[]{
        {"premature end of input", {"", "2024", "2024-01-", "+"}},
        {"trailing input", {"2024-01-05 ", "2024-01-055", "2024-02-30x"}},
        {"input contains invalid characters", {"20240105", "2024/01/05", "2024 -01-05", "x", "10000-01-01"}},
        {"input is out of range", {"2023-02-29", "2024-13-01", "2024-01-00", "+262143-01-01", "+99999999999-01-01"}},
    };
    for (const auto& [reason, texts] : cases)
        for (const auto& text : texts)
            EXPECT_EQ(error_of(Date::parse(text)), "Date parsing error: " + reason) << text;
}

TEST(Date, AdvanceKeepsTheDayWhereTheMonthHasIt) {
    // A day that the target month lacks becomes that month's last day, so 31 January plus a month
    // is 29 February in 2024. Month ends are not otherwise kept: 29 February plus a month is 29
    // March.
    const std::tuple<const char*, Period, const char*> cases[]{
        {"2024-01-31", months(1), "2024-02-29"}, {"2023-01-31", months(1), "2023-02-28"},
        {"2024-02-29", years(1), "2025-02-28"},  {"2024-05-31", months(-1), "2024-04-30"},
        {"2024-02-29", months(1), "2024-03-29"}, {"0000-01-15", months(-1), "-0001-12-15"},
        {"2024-12-25", weeks(2), "2025-01-08"},  {"2024-03-01", days(-1), "2024-02-29"},
    };
    for (const auto& [start, period, end] : cases)
        EXPECT_EQ(must(iso_date(start).advance(period)), iso_date(end));
}

TEST(Date, AdvanceFailsRatherThanLeaveTheRange) {
    using Limits = std::numeric_limits<std::int32_t>;
    const std::string outside = "Invalid value error: Date advancement is outside the supported date range";
    for (const TimeUnit unit : enum_values<TimeUnit>) {
        // Even counted in days, 100,000,000 is about 273,790 years and leaves the range. The
        // extreme lengths would overflow 32 bits if multiplied by 7 or 12 or negated.
        for (const std::int32_t length : {Limits::min(), -100'000'000, 100'000'000, Limits::max()}) {
            EXPECT_EQ(error_of(Date().advance({length, unit})), outside);
            EXPECT_EQ(error_of(Date().advance({length, unit}, length)), outside);
        }
        EXPECT_EQ(error_of(Date::LAST.advance({1, unit})), outside);
        // The day after EMPTY is the first that advance may return, so a step back must fail
        // rather than yield EMPTY.
        EXPECT_EQ(error_of(Date::EMPTY.add_days(1).advance({-1, unit})), outside);
    }
    EXPECT_EQ(error_of(Date::EMPTY.advance(days(0))),
              "Invalid value error: Cannot advance an empty date; supply a valid anchor date");
}

}  // namespace
}  // namespace dravik
