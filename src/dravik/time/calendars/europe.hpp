/*
 * Lists the holidays of the European calendars as constant rules, which are matched one at a time
 * against a date. A date is a holiday as soon as one rule matches, so the order of a list does not
 * affect the answer and rules may overlap.
 */
#pragma once

#include <array>

#include "dravik/time/calendars/holiday_rule.hpp"

namespace dravik::holidays {

// Before 2000 only 1 January, 25 December and the last day of 1998 and 1999 match.
inline constexpr std::array target{
    on(January, 1),
    good_friday.from(2000),
    easter_monday.from(2000),
    on(May, 1).from(2000),
    on(December, 25),
    on(December, 26).from(2000),
    on(December, 31).from(1998).until(1999),
    on(December, 31).in(2001),
};

// A rule holds one range of years and cannot leave a year out, so each moved holiday splits its
// rule in three: before, the year itself, and after. In 2021, 25 December is a Saturday and is
// observed on Monday the 27th, 26 December on Tuesday the 28th.
inline constexpr std::array united_kingdom{
    on(January, 1).observed(weekend_to_monday),
    good_friday,
    easter_monday,
    // Early May bank holiday, twice moved to the anniversary of VE Day
    first(Monday, May, 1).until(1994),
    on(May, 8).in(1995),
    first(Monday, May, 1).from(1996).until(2019),
    on(May, 8).in(2020),
    first(Monday, May, 1).from(2021),
    // Spring bank holiday, moved for three jubilees
    first(Monday, May, 25).until(2001),
    on(June, 3).through(4).in(2002),
    first(Monday, May, 25).from(2003).until(2011),
    on(June, 4).through(5).in(2012),
    first(Monday, May, 25).from(2013).until(2021),
    on(June, 2).through(3).in(2022),
    first(Monday, May, 25).from(2023),
    // Summer bank holiday
    first(Monday, August, 25),
    on(December, 25).observed(weekend_plus_two_days),
    on(December, 26).observed(weekend_plus_two_days),
    on(December, 31).in(1999),
    on(April, 29).in(2011),
    on(September, 19).in(2022),
    on(May, 8).in(2023),
};

// Offsets in days from Easter Sunday. With Easter on 31 March 2024, +39 gives Thursday 9 May and
// +50 gives Monday 20 May.
inline constexpr HolidayRule maundy_thursday = easter(-3);
inline constexpr HolidayRule ascension = easter(+39);
inline constexpr HolidayRule whit_monday = easter(+50);

inline constexpr std::array switzerland{
    on(January, 1),
    on(January, 2),  // Berchtoldstag
    good_friday,
    easter_monday,
    ascension,
    whit_monday,
    on(May, 1),
    on(August, 1),  // National Day
    on(December, 25).through(26),
};

// Without an observance, a holiday on a weekend is not made up. Two rules can also meet: in 2008
// Ascension fell on 1 May, which counts once.
inline constexpr std::array norway{
    on(January, 1),
    maundy_thursday,
    good_friday,
    easter_monday,
    ascension,
    whit_monday,
    on(May, 1),
    on(May, 17),  // Constitution Day
    on(December, 24).from(2002),
    on(December, 25).through(26),
};

// `until` returns a changed copy, so the shared `whit_monday` stays unlimited for the other
// countries. Midsummer Eve is the Friday within 19 to 25 June, such as the 21st in 2024.
inline constexpr std::array sweden{
    on(January, 1),
    on(January, 6),  // Epiphany
    good_friday,
    easter_monday,
    ascension,
    whit_monday.until(2004),
    on(May, 1),
    on(June, 6).from(2005),   // National Day
    first(Friday, June, 19),  // Midsummer Eve
    on(December, 24).through(26),
    on(December, 31),
};

inline constexpr std::array denmark{
    on(January, 1),
    maundy_thursday,
    good_friday,
    easter_monday,
    easter(+26).until(2023),  // General Prayer Day
    ascension,
    easter(+40).from(2009),  // Day after Ascension
    whit_monday,
    on(June, 5),  // Constitution Day
    on(December, 24).through(26),
    on(December, 31),
};

}  // namespace dravik::holidays
