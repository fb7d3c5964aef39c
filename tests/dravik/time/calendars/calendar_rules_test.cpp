/*
 * Checks the holiday rules of the calendars against published dates, from Easter up to whole
 * years. Counts of business days and lists of holidays go through a Calendar, while the last test
 * asks is_business_day_by_rule directly about single days around a change of rule. Expected dates
 * are text for iso_dates, in which a date without a year takes the year of the one before it, so
 * the order of the dates in a string matters.
 */
#include "dravik/time/calendars/calendar_rules.hpp"

#include <gtest/gtest.h>

#include "dravik/time/calendar.hpp"
#include "dravik/time/calendars/holiday_rule.hpp"
#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum CalendarId;

// Easter is compared as a day of the year: 31 March 2024 is day 31 + 29 + 31 = 91. The list holds
// the earliest possible Easter, 22 March (1818, 2285), and the latest, 25 April (1943). 1954 and
// 1981 are the two years of the last century that need the exceptions in Gauss's method, without
// which they come out a week late.
TEST(CalendarRules, EasterFallsOnThePublishedSundays) {
    for (const Date sunday : iso_dates("1818-03-22 1943-04-25 1954-04-18 1981-04-19 2000-04-23 2024-03-31 2285-03-22"))
        EXPECT_EQ(holidays::easter_day_of_year(sunday.year()), sunday.day_of_year()) << sunday;
}

TEST(CalendarRules, GiveThePublishedBusinessDaysOfAYear) {
    // The span runs from one New Year's Day to the next. For UnitedStatesNyse in 2023, 365 days
    // less 105 weekend days leave 260 weekdays, and 10 holidays on weekdays bring that to 250. A
    // total cannot tell which day is wrong, and two errors can cancel out, so it complements the
    // lists of dates below.
    const std::tuple<CalendarId, int, int> cases[]{
        {UnitedStatesNyse, 2023, 250}, {UnitedStatesNyse, 2024, 252}, {UnitedStatesNyse, 2025, 250},
        {BrazilSettlement, 2023, 249}, {BrazilSettlement, 2024, 253}, {ChinaSSE, 2013, 238},
        {ChinaSSE, 2024, 242},         {SouthKoreaKRX, 2017, 243},    {SouthKoreaKRX, 2024, 244},
    };
    for (const auto& [id, year, count] : cases)
        EXPECT_EQ(must(Calendar(id).business_days_between(Date::from_ymd(year, 1, 1), Date::from_ymd(year + 1, 1, 1))),
                  count)
            << to_string(id) << ' ' << year;
}

TEST(CalendarRules, GiveThePublishedHolidaysOfAYear) {
    // A holiday that moves off a weekend is listed where it is kept: 1 January 2022 was a
    // Saturday, so the UnitedKingdom list starts at 3 January. Calendars of one country can differ
    // by a single day: in 2021 UnitedStatesLiborImpact lacks the 5 July that
    // UnitedStatesSettlement has. One-off closures belong in the lists too, such as 29 and 30
    // October 2012 for UnitedStatesNyse.
    const std::pair<CalendarId, const char*> cases[]{
        {AustraliaSettlement, "2022-01-03 01-26 04-15 04-18 04-25 06-13 08-01 09-22 10-03 12-26 12-27"},
        {AustraliaASX, "2021-01-01 01-26 04-02 04-05 06-14 12-27 12-28"},
        {BrazilExchange, "2023-02-20 02-21 04-07 04-21 05-01 06-08 09-07 10-12 11-02 11-15 12-25 12-29"},
        {CanadaSettlement, "2023-01-02 02-20 04-07 05-22 07-03 08-07 09-04 10-02 10-09 11-13 12-25 12-26"},
        {CanadaTSX, "2023-01-02 02-20 04-07 05-22 07-03 08-07 09-04 10-09 12-25 12-26"},
        {Chile, "2024-01-01 03-29 05-01 05-21 06-20 07-16 08-15 09-18 09-19 09-20 10-31 11-01 12-25 12-31"},
        {Denmark, "2023-04-06 04-07 04-10 05-05 05-18 05-19 05-29 06-05 12-25 12-26"},
        {Japan,
         "2019-01-01 01-02 01-03 01-14 02-11 03-21 04-29 04-30 05-01 05-02 05-03 05-06 07-15 08-12 09-16 09-23 10-14 "
         "10-22 11-04 12-31"},
        {NewZealandWellington, "2022-01-03 01-04 01-24 02-07 04-15 04-18 04-25 06-06 06-24 09-26 10-24 12-26 12-27"},
        {Norway, "2024-01-01 03-28 03-29 04-01 05-01 05-09 05-17 05-20 12-24 12-25 12-26"},
        {SouthAfrica, "2024-01-01 03-21 03-29 04-01 05-01 05-29 06-17 08-09 09-24 12-16 12-25 12-26"},
        {Sweden, "2024-01-01 03-29 04-01 05-01 05-09 06-06 06-21 12-24 12-25 12-26 12-31"},
        {Switzerland, "2024-01-01 01-02 03-29 04-01 05-01 05-09 05-20 08-01 12-25 12-26"},
        {TARGET, "2001-01-01 04-13 04-16 05-01 12-25 12-26 12-31"},
        {UnitedKingdom, "2022-01-03 04-15 04-18 05-02 06-02 06-03 08-29 09-19 12-26 12-27"},
        {UnitedStatesSettlement, "2021-01-01 01-18 02-15 05-31 07-05 09-06 10-11 11-11 11-25 12-24 12-31"},
        {UnitedStatesLiborImpact, "2021-01-01 01-18 02-15 05-31 09-06 10-11 11-11 11-25 12-24 12-31"},
        {UnitedStatesFederalReserve, "2021-01-01 01-18 02-15 05-31 07-05 09-06 10-11 11-11 11-25"},
        {UnitedStatesNerc, "2021-01-01 05-31 07-05 09-06 11-25"},
        {UnitedStatesNyse, "2012-01-02 01-16 02-20 04-06 05-28 07-04 09-03 10-29 10-30 11-22 12-25"},
        {UnitedStatesSofr, "2023-01-02 01-16 02-20 04-07 05-29 06-19 07-04 09-04 10-09 11-23 12-25"},
    };
    for (const auto& [id, text] : cases) {
        const auto published = iso_dates(text);
        // The first date sets the year to ask for, so a list must not be empty and must stay
        // within one year.
        const int year = published.front().year();
        // Whole lists are compared, so a surplus holiday fails as surely as a missing one. Both
        // ends of the range count, as Chile's 31 December shows, and the false keeps weekends out
        // of the result.
        EXPECT_EQ(must(Calendar(id).holidays(Date::from_ymd(year, 1, 1), Date::from_ymd(year, 12, 31), false)),
                  published)
            << to_string(id);
    }
}

TEST(CalendarRules, ChangeInTheRightYears) {
    // Days on both sides of a change pin down the year in which a rule starts or stops. In Sweden
    // 6 June is open in 2003 and closed in 2005, while Whit Monday is closed in 2004 and open in
    // 2005. One day can also differ between calendars: Saturday 17 January 2004 is closed for
    // ChinaSSE but a working day for ChinaIB, so a weekend alone does not settle the answer.
    const struct {
        CalendarId id;
        const char *closed, *open;
    } cases[]{
        {BrazilExchange, "2021-01-25 07-09 2019-11-20 2024-11-20 2022-12-30", "2022-01-25 2024-07-09 2006-11-20"},
        {Chile, "2022-06-21 09-16 2025-06-20 2027-06-21 2050-06-20 2079-06-20 2100-06-21",
         "2046-06-20 2075-06-20 2050-06-21"},
        {Chile, "2018-07-02 10-15 11-02 2023-06-26 10-27", "2018-10-31 2019-07-01 10-14 2023-10-31"},
        {ChinaSSE, "2004-01-17 01-19 2024-02-09 2027-01-01", "2027-01-05"},
        {ChinaIB, "2024-02-12 2027-01-01", "2004-01-17 01-19 2024-02-09"},
        {Denmark, "2009-05-22", "2008-05-02 2024-04-26"},
        {Japan, "2008-05-06 2020-07-24 2021-08-09 2026-09-22 1973-04-30",
         "1973-02-12 2003-05-06 2020-10-12 2019-12-23"},
        {NewZealandAuckland, "2016-02-01 02-08 2052-06-21", "2016-01-25 2010-02-08"},
        {SouthKoreaKRX, "2022-12-30 2052-03-01 12-31", "2022-12-29 2051-10-02"},
        {Sweden, "2004-05-31 2005-06-06", "2003-06-06 2005-05-16"},
        {TARGET, "1999-12-31 2000-05-01", "1998-05-01 1999-04-02 2020-12-31"},
        {UnitedKingdom, "1995-05-08 2020-05-08 2012-06-05", "1995-05-01 2020-05-04 2012-05-28"},
        {UnitedStatesSettlement, "2023-11-10 2027-06-18 1975-10-27 1970-05-29", "1975-11-11 2018-12-05 2021-06-18"},
        {UnitedStatesLiborImpact, "2009-07-03 2010-07-05", "2015-07-03"},
        {UnitedStatesFederalReserve, "2022-06-20", "2020-07-03 2023-11-10 2027-06-18"},
        {UnitedStatesGovernmentBond, "2004-06-11 2012-10-30 2018-12-05", "2012-10-29 2021-12-31 2025-01-09"},
        {UnitedStatesNyse, "1998-01-19 2001-09-11 09-14 2007-01-02", "1997-01-20"},
    };
    for (const auto& [id, closed, open] : cases) {
        for (const Date date : iso_dates(closed))
            EXPECT_FALSE(is_business_day_by_rule(id, date)) << to_string(id) << ' ' << date;
        for (const Date date : iso_dates(open))
            EXPECT_TRUE(is_business_day_by_rule(id, date)) << to_string(id) << ' ' << date;
    }
}

}  // namespace
}  // namespace dravik
