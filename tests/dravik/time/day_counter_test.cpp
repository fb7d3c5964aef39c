/*
 * Checks year fractions against hand-worked quotients, then the widest span of dates, and last the
 * checked variant that reports an error where the holidays are not known.
 */
#include "dravik/time/day_counter.hpp"

#include <gtest/gtest.h>

#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum DayCounter;

TEST(DayCounter, YearFractions) {
    // Thirty360 cuts an end on the 31st to 30 only if the start is on the 30th or 31st, so 29
    // January to 31 March is 62 days. Thirty360US also treats the end of February as a 30th, but
    // moves an end there only if the start is one too: 31 August to 29 February stays 179.
    // Business252 counts the start and not the end, in either direction: Friday 14 to Sunday 16
    // June is 1, and back again is 0.
    const std::tuple<DayCounter, const char*, const char*, double> cases[]{
        {Actual360, "2024-01-01", "2024-07-01", 182.0 / 360},
        {Actual365, "2024-07-01", "2024-01-01", -182.0 / 365},
        {Thirty360, "2024-01-31", "2024-03-31", 60.0 / 360},
        {Thirty360, "2024-01-30", "2024-03-31", 60.0 / 360},
        {Thirty360, "2024-01-29", "2024-03-31", 62.0 / 360},
        {Thirty360, "2023-02-28", "2023-03-31", 33.0 / 360},
        {Thirty360US, "2024-01-15", "2024-02-29", 44.0 / 360},
        {Thirty360US, "2023-02-28", "2023-03-31", 30.0 / 360},
        {Thirty360US, "2024-02-28", "2024-03-31", 33.0 / 360},
        {Thirty360US, "2023-02-28", "2024-02-29", 1},
        {Thirty360US, "2023-08-31", "2024-02-29", 179.0 / 360},
        {ActualActual, "2023-07-01", "2024-07-01", 184.0 / 365 + 182.0 / 366},
        {ActualActual, "2021-01-01", "2023-01-01", 2},
        {ActualActual, "2022-07-01", "2020-07-01", -(184.0 / 366 + 1 + 181.0 / 365)},
        {Business252, "2024-01-01", "2025-01-01", 253.0 / 252},
        {Business252, "2024-06-14", "2024-06-16", 1.0 / 252},
        {Business252, "2024-06-16", "2024-06-14", 0},
        {Business252, "2024-06-17", "2024-06-14", -1.0 / 252},
    };
    // The doubles must match exactly, so an expected value is best written as the same quotients
    // and sums, not as a rounded decimal.
    for (const auto& [day_counter, start, end, expected] : cases)
        EXPECT_EQ(year_fraction(day_counter, iso_date(start), iso_date(end)), expected)
            << to_string(day_counter) << ' ' << start << ' ' << end;
}

TEST(DayCounter, SpansTheWholeRangeOfDates) {
    for (const DayCounter day_counter : enum_values<DayCounter>) {
        EXPECT_EQ(year_fraction(day_counter, iso_date("2024-02-29"), iso_date("2024-02-29")), 0);
        // The range is about 524,286 years long. The tolerance leaves room for day counts whose
        // year is not a calendar year: Actual360 gives about 365.2425 / 360 = 1.015 for each.
        EXPECT_NEAR(year_fraction(day_counter, Date::EMPTY, Date::LAST) / 524'286, 1, 0.04);
    }
}

TEST(DayCounter, CheckedBusiness252RefusesYearsWithoutKnownHolidays) {
    // Year 10000 is one past the last for which Easter is defined here. Actual360 needs no
    // holidays and so accepts the same dates.
    const Date far = iso_date("+10000-01-03");
    EXPECT_EQ(error_of(checked_year_fraction(Business252, Date(), far)),
              "Invalid value error: Easter year must be in 1..=9999");
    EXPECT_TRUE(checked_year_fraction(Actual360, Date(), far));
}

}  // namespace
}  // namespace dravik
