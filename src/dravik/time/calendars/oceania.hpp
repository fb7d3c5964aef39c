/*
 * Describes the holidays of Australia and New Zealand as compile-time arrays of rules, with no
 * evaluation here. The extra settlement holidays, the Matariki dates and the two anniversaries are
 * kept apart from the national arrays. A calendar that wants them has to add them to its national
 * array.
 */
#pragma once

#include <array>

#include "dravik/time/calendars/holiday_rule.hpp"

namespace dravik::holidays {

// The two December holidays move by two days because they are neighbours. With December 25 on a
// Saturday, as in 2021, they land on Monday the 27th and Tuesday the 28th and do not collide.
inline constexpr std::array australia{
    on(January, 1).observed(weekend_to_monday),
    on(January, 26).observed(weekend_to_monday),  // Australia Day
    good_friday,
    easter_monday,
    on(April, 25),           // Anzac Day
    first(Monday, June, 8),  // Sovereign's Birthday
    on(December, 25).observed(weekend_plus_two_days),
    on(December, 26).observed(weekend_plus_two_days),
    on(September, 22).in(2022),
};

inline constexpr std::array australia_settlement{
    first(Monday, August, 1),   // Bank Holiday
    first(Monday, October, 1),  // Labour Day
};

// Year limits include the year they name, so each `until(2013)` and `from(2014)` pair leaves
// neither gap nor overlap.
inline constexpr std::array new_zealand{
    on(January, 1).observed(weekend_plus_two_days),
    on(January, 2).observed(weekend_plus_two_days),
    on(February, 6).until(2013),  // Waitangi Day
    on(February, 6).observed(weekend_to_monday).from(2014),
    good_friday,
    easter_monday,
    on(April, 25).until(2013),  // Anzac Day
    on(April, 25).observed(weekend_to_monday).from(2014),
    first(Monday, June, 1),      // Sovereign's Birthday
    first(Monday, October, 22),  // Labour Day
    on(December, 25).observed(weekend_plus_two_days),
    on(December, 26).observed(weekend_plus_two_days),
    on(September, 26).in(2022),
};

/// As far as the law has fixed it.
inline constexpr std::array matariki{
    on(June, 24).in(2022), on(July, 14).in(2023), on(June, 28).in(2024), on(June, 20).in(2025), on(July, 10).in(2026),
    on(June, 25).in(2027), on(July, 14).in(2028), on(July, 6).in(2029),  on(June, 21).in(2030), on(July, 11).in(2031),
    on(July, 2).in(2032),  on(June, 24).in(2033), on(July, 7).in(2034),  on(June, 29).in(2035), on(July, 18).in(2036),
    on(July, 10).in(2037), on(June, 25).in(2038), on(July, 15).in(2039), on(July, 6).in(2040),  on(July, 19).in(2041),
    on(July, 11).in(2042), on(July, 3).in(2043),  on(June, 24).in(2044), on(July, 7).in(2045),  on(June, 29).in(2046),
    on(July, 19).in(2047), on(July, 3).in(2048),  on(June, 25).in(2049), on(July, 15).in(2050), on(June, 30).in(2051),
    on(June, 21).in(2052),
};

// The window from January 19 to 25 holds one Monday, the nearest to January 22.
inline constexpr std::array wellington_anniversary{first(Monday, January, 19)};
// The seven-day window ends on February 1, a Monday in 2021, so this rule has to work across a
// month end.
inline constexpr std::array auckland_anniversary{first(Monday, January, 26)};

}  // namespace dravik::holidays
