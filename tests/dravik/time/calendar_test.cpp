/*
 * Checks business day calendars: adjusting and advancing dates, counting and listing days, joining
 * calendars, and reading them from text. Expected dates are mostly fixed examples around Easter
 * 2024, weekends and month ends, while the longer ranges compare one method with another. The rest
 * covers the limits: years without a known Easter, dates past the last one, malformed text and
 * deep nesting.
 */
#include "dravik/time/calendar.hpp"

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum BusinessDayConvention;

const Calendar target = CalendarId::TARGET;
const std::string unknown_easter = "Invalid value error: Easter year must be in 1..=9999";

Calendar calendar_of(std::string_view text) {
    return must(Calendar::parse(text));
}

TEST(Calendar, AdjustsByEachConvention) {
    // 2024-03-30 is the Saturday before Easter. Good Friday and Easter Monday are closed too, so
    // Following gives April 2, and ModifiedFollowing, which may not leave March, turns back to
    // Thursday the 28th. The half-month convention also refuses to cross the 15th: Saturday June
    // 15 goes back to the 14th, but Sunday the 16th goes on to the 17th. Nearest takes the later
    // day on a tie, as for Wednesday May 1.
    const std::tuple<const char*, BusinessDayConvention, const char*> cases[]{
        {"2024-06-15", Unadjusted, "2024-06-15"},
        {"2024-06-15", ModifiedFollowing, "2024-06-17"},
        {"2024-03-30", Following, "2024-04-02"},
        {"2024-03-30", ModifiedFollowing, "2024-03-28"},
        {"2024-06-01", Preceding, "2024-05-31"},
        {"2024-06-01", ModifiedPreceding, "2024-06-03"},
        {"2024-06-15", HalfMonthModifiedFollowing, "2024-06-14"},
        {"2024-06-16", HalfMonthModifiedFollowing, "2024-06-17"},
        {"2024-08-31", HalfMonthModifiedFollowing, "2024-08-30"},
        {"2024-06-15", Nearest, "2024-06-14"},
        {"2024-06-16", Nearest, "2024-06-17"},
        {"2024-05-01", Nearest, "2024-05-02"},
    };
    for (const auto& [date, convention, adjusted] : cases) {
        EXPECT_EQ(must(target.adjust(iso_date(date), convention)), iso_date(adjusted)) << to_string(convention);
        // A date that is already a business day, here a Friday at month end, must come back
        // unchanged under every convention.
        EXPECT_EQ(must(target.adjust(iso_date("2024-05-31"), convention)), iso_date("2024-05-31"));
    }
}

TEST(Calendar, AdvancesFromMonthEndToMonthEndOnlyWhenAsked) {
    // Month end means the last business day or later: Saturday 2024-06-29 counts, since June's
    // last business day is the 28th, and so goes to July 31. April 29 does not count, because the
    // 30th is open; it lands on Saturday June 29 and follows to July 1. The flag has no effect on
    // weeks, and zero days give back even a holiday.
    const std::tuple<const char*, Period, bool, const char*> cases[]{
        {"2024-04-30", months(1), true, "2024-05-31"}, {"2024-04-30", months(1), false, "2024-05-30"},
        {"2024-04-30", weeks(4), true, "2024-05-28"},  {"2024-06-29", months(1), true, "2024-07-31"},
        {"2023-03-31", years(1), true, "2024-03-28"},  {"2024-04-29", months(2), true, "2024-07-01"},
        {"2024-03-29", days(0), false, "2024-03-29"},
    };
    for (const auto& [start, period, end_of_month, end] : cases)
        EXPECT_EQ(must(target.advance(iso_date(start), period, Following, end_of_month)), iso_date(end));
}

TEST(Calendar, AdvancesByDaysAlongItsListOfBusinessDays) {
    const Date holiday = iso_date("2024-03-30");
    for (const auto& calendar : {target, calendar_of("JointCalendar(JoinHolidays,China,Japan)")}) {
        // The start is closed, so neither list contains it and a step of one day must reach the
        // nearest entry. The conventions point against the direction of travel to show that they
        // do not matter for days. 400 calendar days hold more than the 200 business days needed.
        const auto after = must(calendar.business_days(holiday, holiday.add_days(400)));
        const auto before = must(calendar.business_days(holiday.add_days(-400), holiday));
        for (int count = 1; count <= 200; ++count) {
            EXPECT_EQ(must(calendar.advance(holiday, days(count), Preceding)), after.at(count - 1));
            EXPECT_EQ(must(calendar.advance(holiday, days(-count), Following)), before.at(before.size() - count));
        }
    }
    // With only weekends closed, five business days make a week, so 50,000,000 of them from a
    // weekday are 10,000,000 weeks.
    EXPECT_EQ(must(calendar_of("WeekendsOnly").advance(Date(), days(50'000'000), Following)),
              must(Date().advance(weeks(10'000'000))));
}

TEST(Calendar, CountsEachBoundAsAskedInEitherOrder) {
    const Date monday = iso_date("2024-06-10");
    const Date sunday = iso_date("2024-06-16");
    // Monday to Sunday holds five business days, or four without the Monday. Swapping the dates
    // negates the count, and the flags follow the order of the arguments, not of the calendar:
    // from Sunday to Monday, leaving out the last bound drops the Monday and gives -4.
    const std::tuple<Date, Date, bool, bool, int> cases[]{
        {monday, sunday, true, false, 5},  {monday, sunday, false, true, 4},
        {sunday, monday, true, false, -4}, {sunday, monday, false, true, -5},
        {monday, monday, true, true, 1},   {monday, monday, true, false, 0},
        {sunday, sunday, true, true, 0},   {monday, monday.add_days(1), false, false, 0},
    };
    for (const auto& [from, to, include_first, include_last, count] : cases)
        EXPECT_EQ(must(target.business_days_between(from, to, include_first, include_last)), count);
}

TEST(Calendar, HolidaysAndBusinessDaysPartitionARange) {
    std::vector<Calendar> calendars(enum_values<CalendarId>.begin(), enum_values<CalendarId>.end());
    calendars.push_back(calendar_of("JointCalendar(JoinBusinessDays,China(IB),TARGET)"));
    const Date from = iso_date("2023-12-30");
    const Date to = iso_date("2025-01-02");
    std::vector<Date> every_day;
    DateRange{from, to}.for_each([&](Date date) { every_day.push_back(date); });
    for (const Calendar& calendar : calendars) {
        const auto open = must(calendar.business_days(from, to));
        std::vector<Date> both;
        // Both lists are sorted and merge keeps duplicates, so equality with every_day fails if a
        // date is in both lists or in neither. The flag true makes holidays() include weekends.
        std::ranges::merge(open, must(calendar.holidays(from, to, true)), std::back_inserter(both));
        EXPECT_EQ(both, every_day) << to_string(calendar);
        EXPECT_EQ(std::ssize(open), must(calendar.business_days_between(from, to, true, true))) << to_string(calendar);
    }
}

TEST(Calendar, JoinsHolidaysOrBusinessDays) {
    const auto holidays = [](std::string_view text) {
        return must(calendar_of(text).holidays(iso_date("2024-04-01"), iso_date("2024-05-10"), false));
    };
    // In this range TARGET closes on April 1 and May 1, and the United Kingdom on April 1 and May
    // 6. Joining holidays closes a day when any member is closed; joining business days closes it
    // only when all are, which leaves April 1.
    EXPECT_EQ(holidays("JointCalendar(JoinHolidays,TARGET,UnitedKingdom(Settlement))"),
              iso_dates("2024-04-01 05-01 05-06"));
    EXPECT_EQ(holidays("JointCalendar(JoinBusinessDays,TARGET,UnitedKingdom(Settlement))"), iso_dates("2024-04-01"));
    EXPECT_EQ(holidays("JointCalendar(JoinHolidays,NullCalendar,TARGET)"), iso_dates("2024-04-01 05-01"));
    EXPECT_EQ(holidays("JointCalendar(JoinBusinessDays,NullCalendar,TARGET)"), iso_dates(""));
    // The inner calendar is closed whenever TARGET or Japan is. Japan adds May 6, which the United
    // Kingdom shares, while May 1 is open there and drops out.
    EXPECT_EQ(
        holidays("JointCalendar(JoinBusinessDays,JointCalendar(JoinHolidays,TARGET,Japan),UnitedKingdom(Settlement))"),
        iso_dates("2024-04-01 05-06"));
}

TEST(Calendar, FailsWhereItCannotAnswer) {
    const Date far = iso_date("+10000-01-03");
    EXPECT_EQ(error_of(target.is_business_day(far)), unknown_easter);
    EXPECT_EQ(error_of(target.is_business_day(iso_date("0000-12-29"))), unknown_easter);
    EXPECT_EQ(error_of(calendar_of("JointCalendar(JoinHolidays,Japan,TARGET)").adjust(far, Nearest)), unknown_easter);
    // Sweden is closed on December 31, so the search for the next open day runs into year 10000,
    // which has no Easter date.
    EXPECT_EQ(error_of(calendar_of("Sweden").adjust(iso_date("9999-12-31"), Following)), unknown_easter);
    // December 31 is the first business day on; the second would lie in year 10000.
    EXPECT_EQ(error_of(target.advance(iso_date("9999-12-30"), days(2), Following)), unknown_easter);
    // An empty date is refused even when there is nothing to adjust.
    EXPECT_EQ(error_of(Calendar().adjust(Date::EMPTY, Unadjusted)), "Invalid value error: null date");
    EXPECT_FALSE(calendar_of("Japan").adjust(Date::LAST, Following));
    EXPECT_FALSE(calendar_of("Japan").advance(Date(), days(60'000'000), Following));
    // 10000-01-03 is the Monday after a Saturday New Year's Day, a holiday in lieu that needs no
    // Easter date, so this calendar can still answer.
    EXPECT_FALSE(must(calendar_of("UnitedKingdom(Settlement)").is_business_day(far)));
}

TEST(Calendar, TextReadsBackInAnyCase) {
    for (const CalendarId id : enum_values<CalendarId>)
        EXPECT_EQ(calendar_of(to_upper(to_string(id))), id);
    // A bare country name can stand for one of its markets, as here; the next test shows that
    // UnitedStates alone is refused.
    EXPECT_EQ(to_string(calendar_of("china")), "China(SSE)");
    const std::string nested = "JointCalendar(JoinBusinessDays,JointCalendar(JoinHolidays,Japan,Japan),Chile(SSE))";
    EXPECT_EQ(to_string(calendar_of(to_lower(nested))), nested);
    EXPECT_NE(calendar_of(nested), Calendar());
}

TEST(Calendar, BadTextSaysWhatIsWrong) {
    // Spaces are not trimmed. A name inside a joint calendar is reported in lower case, while a
    // name on its own keeps the case it was given in.
    const std::pair<std::string, std::string> cases[]{
        {"TARGET ", "Invalid calendar: TARGET "},
        {"UnitedStates", "Invalid calendar: UnitedStates"},
        {"Switzerland(Settlement)", "Invalid calendar: Switzerland(Settlement)"},
        {"JointCalendar(JoinHolidays, TARGET,Japan)", "Invalid calendar:  target"},
        {"JointCalendar(JoinHolidays,TARGET)", "JointCalendar requires at least two calendars"},
    };
    for (const auto& [text, reason] : cases)
        EXPECT_EQ(error_of(Calendar::parse(text)), "Invalid value error: " + reason);
    // In the last text the closing parenthesis belongs to Chile(SSE), so the joint calendar itself
    // is still open.
    for (const std::string rest : {"", ")", "JoinAll,TARGET,Japan)", "JoinHolidays,TARGET,Japan",
                                   "JoinHolidays,TARGET,Japan))", "JoinHolidays,TARGET,Chile(SSE)"})
        EXPECT_EQ(error_of(Calendar::parse("JointCalendar(" + rest)),
                  "Invalid value error: Invalid joint calendar: jointcalendar(" + to_lower(rest));
}

TEST(Calendar, RefusesNestingThatCouldExhaustTheStack) {
    std::string text = "TARGET";
    // Each turn wraps the text in one more joint calendar: 32 levels must parse and the 33rd must
    // fail.
    for (int depth = 1; depth <= 33; ++depth) {
        text = "JointCalendar(JoinHolidays,Japan," + text + ")";
        EXPECT_EQ(Calendar::parse(text).has_value(), depth <= 32);
    }
}

}  // namespace
}  // namespace dravik
