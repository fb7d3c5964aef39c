/*
 * Describes the South African holidays as one compile-time array of rules, the yearly ones first
 * and then days that hold in a single year.
 */
#pragma once

#include <array>

#include "dravik/time/calendars/holiday_rule.hpp"

namespace dravik::holidays {

// Only a Sunday moves a holiday; one on a Saturday has no substitute. When December 25 is a
// Sunday, its Monday is the 26th, already a holiday, and no rule here yields the 27th. That day is
// a holiday only in the years listed for it, such as 2022.
inline constexpr std::array south_africa{
    on(January, 1).observed(sunday_to_monday),
    on(March, 21).observed(sunday_to_monday),  // Human Rights Day
    good_friday,
    easter_monday,
    on(April, 27).observed(sunday_to_monday),  // Freedom Day
    on(May, 1).observed(sunday_to_monday),
    on(June, 16).observed(sunday_to_monday),       // Youth Day
    on(August, 9).observed(sunday_to_monday),      // National Women's Day
    on(September, 24).observed(sunday_to_monday),  // Heritage Day
    on(December, 16).observed(sunday_to_monday),   // Day of Reconciliation
    on(December, 25).observed(sunday_to_monday),
    on(December, 26).observed(sunday_to_monday),
    // Elections and days declared for one year
    on(June, 2).in(1999),
    on(December, 31).in(1999),
    on(January, 2).in(2000),
    on(April, 14).in(2004),
    on(March, 1).in(2006),
    on(May, 2).in(2008),
    on(April, 22).in(2009),
    on(May, 18).in(2011),
    on(December, 27).in(2011),
    on(May, 7).in(2014),
    on(August, 3).in(2016),
    on(December, 27).in(2016),
    on(May, 8).in(2019),
    on(November, 1).in(2021),
    on(December, 27).in(2022),
    on(December, 15).in(2023),
    on(May, 29).in(2024),
    on(November, 4).in(2026),
};

}  // namespace dravik::holidays
