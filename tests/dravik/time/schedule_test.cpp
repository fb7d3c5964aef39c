/*
 * Checks the dates that MakeSchedule builds and which of the periods between them are regular.
 * Most tests fill in the settings with between and hand them to expect_schedule, which builds the
 * schedule and compares both. The cases go from plain stepping through stub dates, month ends and
 * calendars to the rules with fixed roll days, and end with settings that must be refused.
 */
#include "dravik/time/schedule.hpp"

#include <gtest/gtest.h>

#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum BusinessDayConvention;
using enum DateGenerationRule;

// Works on its own copy of settings and overwrites just the two dates and the tenor, so a caller
// can pass one set of options to several calls.
MakeSchedule between(const char* start, const char* end, Period tenor, MakeSchedule settings = {}) {
    settings.effective_date = iso_date(start);
    settings.termination_date = iso_date(end);
    settings.tenor = tenor;
    return settings;
}

/// `periods` has an R for each regular period and an s for each stub.
void expect_schedule(const MakeSchedule& settings, std::string_view dates, std::string_view periods) {
    // There is one letter for each gap between dates, so three dates go with two letters.
    const Schedule schedule = must(settings.build());
    EXPECT_EQ(schedule.dates, iso_dates(dates));
    std::string letters;
    for (const bool is_regular : schedule.is_regular)
        letters += is_regular ? 'R' : 's';
    EXPECT_EQ(letters, periods) << dates;
}

TEST(Schedule, LeavesTheStubAtTheEndItStepsTowards) {
    // Without a rule the steps run back from the end: from 15 March 2025 to 15 September and 15
    // March 2024, which leaves the short period at the start. Forward leaves it at the end.
    expect_schedule(between("2024-01-15", "2025-01-15", months(6)), "2024-01-15 07-15 2025-01-15", "RR");
    expect_schedule(between("2024-01-15", "2025-03-15", months(6)), "2024-01-15 03-15 09-15 2025-03-15", "sRR");
    expect_schedule(between("2024-01-15", "2025-03-15", months(6), {.rule = Forward}),
                    "2024-01-15 07-15 2025-01-15 03-15", "RRs");
}

TEST(Schedule, AZeroTenorGivesOnePeriod) {
    // The zero tenor overrides the rule, and with it the month-end setting, which CDS would
    // otherwise refuse. The schedule reports the rule as Zero and the tenor as zero years, not the
    // zero days it was given.
    const MakeSchedule settings = between("2024-01-15", "2025-03-15", days(0), {.rule = CDS, .end_of_month = true});
    expect_schedule(settings, "2024-01-15 2025-03-15", "R");
    EXPECT_EQ(must(settings.build()).rule, Zero);
    EXPECT_EQ(must(settings.build()).tenor, years(0));
}

TEST(Schedule, StepsFromTheStubDateOnItsOwnSide) {
    MakeSchedule settings =
        between("2024-01-10", "2025-01-05", months(3),
                {.first_date = iso_date("2024-03-01"), .next_to_last_date = iso_date("2024-10-05")});
    // Steps run back from 5 October, and the one to 5 January would pass the first date, so 1
    // March takes its place and makes two stubs. The last period is exactly three months and
    // counts as regular here, but is a stub under Forward, which steps from 1 March and stops
    // short at 5 October.
    expect_schedule(settings, "2024-01-10 03-01 04-05 07-05 10-05 2025-01-05", "ssRRR");
    settings.rule = Forward;
    expect_schedule(settings, "2024-01-10 03-01 06-01 09-01 10-05 2025-01-05", "sRRss");
}

TEST(Schedule, KeepsToMonthEndsWhenAsked) {
    MakeSchedule settings = between("2024-02-29", "2024-06-30", months(1), {.rule = Forward});
    expect_schedule(settings, "2024-02-29 03-29 04-29 05-29 06-29 06-30", "RRRRs");
    settings.end_of_month = true;
    expect_schedule(settings, "2024-02-29 03-31 04-30 05-31 06-30", "RRRR");
    settings.calendar = CalendarId::TARGET;
    settings.convention = Following;
    // 31 March 2024 is Easter Sunday. Following alone would move it to 2 April, but a month end
    // has to stay in its month, so it goes back to Thursday the 28th. 30 June is a Sunday and
    // stays, because the termination date has a convention of its own.
    expect_schedule(settings, "2024-02-29 03-28 04-30 05-31 06-30", "RRRR");
}

TEST(Schedule, DropsDatesThatAdjustOntoOrPastTheirNeighbours) {
    const MakeSchedule target{.calendar = CalendarId::TARGET, .convention = Following};
    // Friday 29 March to Monday 1 April are closed for Easter, so four daily dates move onto 2
    // April, which is kept once.
    expect_schedule(between("2024-03-27", "2024-04-03", days(1), target), "2024-03-27 03-28 04-02 04-03", "RRR");

    // Saturday 15 June moves to the Monday, beyond a termination date that stays on the Sunday.
    MakeSchedule settings = between("2024-04-15", "2024-06-16", months(1), target);
    settings.rule = Forward;
    expect_schedule(settings, "2024-04-15 05-15 06-16", "Rs");
}

// The plain rule leaves both outer dates as given, and the inclusive one moves them to the third
// Wednesday of their months as well.
TEST(Schedule, PlacesDatesOnThirdWednesdays) {
    expect_schedule(between("2024-03-05", "2024-12-05", months(3), {.rule = ThirdWednesday}),
                    "2024-03-05 06-19 09-18 12-05", "RRR");
    expect_schedule(between("2024-03-05", "2024-12-05", months(3), {.rule = ThirdWednesdayInclusive}),
                    "2024-03-20 06-19 09-18 12-18", "RRR");
}

TEST(Schedule, PlacesDatesOnTwentieths) {
    // Rules differ most at the start. From 1 March 2025, TwentiethIMM stops at 20 March, OldCDS
    // passes over that date as it is just 19 days away, and CDS reaches back to 20 December,
    // before the effective date. CDS and CDS2015 leave the last date on the 20th even on a
    // weekend, where the others move it to Monday the 22nd.
    const std::tuple<DateGenerationRule, const char*, const char*, const char*> cases[]{
        {Twentieth, "2025-01-21", "2025-01-21 02-20 05-20 08-20 09-22", "sRRR"},
        {TwentiethIMM, "2025-03-01", "2025-03-03 03-20 06-20 09-22", "sRR"},
        {OldCDS, "2025-03-01", "2025-03-01 06-20 09-22", "sR"},
        {CDS, "2025-03-01", "2024-12-20 2025-03-20 06-20 09-20", "RRR"},
        {CDS2015, "2025-03-20", "2025-03-20 06-20 09-20", "RR"},
        // The December roll date is a Saturday, adjusted to beyond this Sunday.
        {CDS, "2014-12-21", "2014-09-22 12-22 2015-03-20 06-22 09-20", "RRRR"},
    };
    for (const auto& [rule, start, dates, periods] : cases) {
        // The termination date is 1 September of the year of the last expected date, so each case
        // ends on the September roll date that follows.
        const std::string end = formatted("{}-09-01", iso_dates(dates).back().year());
        expect_schedule(between(start, end.c_str(), months(3),
                                {.calendar = CalendarId::WeekendsOnly,
                                 .convention = Following,
                                 .termination_date_convention = Following,
                                 .rule = rule}),
                        dates, periods);
    }
}

TEST(Schedule, RefusesSettingsThatContradictEachOther) {
    const auto over_2024 = [](MakeSchedule settings) {
        return between("2024-01-15", "2024-12-15", months(3), settings);
    };
    const Date june = iso_date("2024-06-01");
    // A stub date must lie strictly between the two ends, so one equal to the effective or
    // termination date is refused. With a zero tenor no first date is allowed at all. In the last
    // case 1 June plus 30 days puts the first date, 1 July, after the next to last one.
    const std::pair<MakeSchedule, std::string> cases[]{
        {between("2024-01-15", "2024-12-15", months(-1)), "non positive tenor (-1)"},
        {between("2025-01-15", "2024-12-15", months(3)),
         "effective date (2025-01-15) later than termination date (2024-12-15)"},
        {between("2024-01-15", "2024-12-15", days(0), {.first_date = june}),
         "first date incompatible with date generation rule"},
        {over_2024({.first_date = iso_date("2024-01-15")}), "first date out of effective-termination date range"},
        {over_2024({.next_to_last_date = iso_date("2024-12-15")}),
         "next to last date out of effective-termination date range"},
        {over_2024({.rule = ThirdWednesday, .next_to_last_date = june}), "next to last date is not an IMM date"},
        {over_2024({.rule = CDS, .end_of_month = true}),
         "endOfMonth convention incompatible with date generation rule"},
        {over_2024({.first_date = june.add_days(30), .next_to_last_date = june}), "dates are not in increasing order"},
    };
    for (const auto& [settings, reason] : cases)
        EXPECT_EQ(error_of(settings.build()), "MakeSchedule error: " + reason);
    // The message is that of Date::advance, without the MakeSchedule prefix.
    EXPECT_EQ(error_of(MakeSchedule{.effective_date = Date::EMPTY, .tenor = years(1)}.build()),
              "Invalid value error: Cannot advance an empty date; supply a valid anchor date");
}

TEST(Schedule, HasAtMostAWorksheetColumnOfDates) {
    const auto daily_until = [](Date end) { return MakeSchedule{.termination_date = end, .tenor = days(1)}.build(); };
    // A daily schedule has one date more than it has days, so 1,048,575 days just fill the
    // 1,048,576 rows of an Excel column and one more day is too many.
    EXPECT_EQ(must(daily_until(Date().add_days(1'048'575))).dates.size(), 1'048'576U);
    for (const Date end : {Date().add_days(1'048'576), Date::LAST})
        EXPECT_EQ(error_of(daily_until(end)), "MakeSchedule error: more than 1048576 dates");
}

}  // namespace
}  // namespace dravik
