#include "dravik/time/calendars/japan.hpp"

#include <array>
#include <cmath>

#include "dravik/time/calendars/holiday_rule.hpp"

namespace dravik::holidays {
namespace {

constexpr Date holiday_act = Date::from_ymd(1948, July, 20);
constexpr Date first_substitutes = Date::from_ymd(1973, April, 12);

constexpr std::array bank_holidays{on(January, 1).through(3), on(December, 31)};

constexpr std::array national_holidays{
    on(January, 1),
    // Coming of Age Day
    on(January, 15).until(1999),
    first(Monday, January, 8).from(2000),
    // National Foundation Day
    on(February, 11).from(1967),
    // The Emperor's Birthday
    on(December, 23).from(1989).until(2018),
    on(February, 23).from(2020),
    // Golden Week
    on(April, 29),
    on(May, 3),
    on(May, 4).from(2007),
    on(May, 5),
    // Marine Day
    on(July, 20).from(1996).until(2002),
    first(Monday, July, 15).from(2003).until(2019),
    first(Monday, July, 15).from(2022),
    // Mountain Day
    on(August, 11).from(2016).until(2019),
    on(August, 11).from(2022),
    // Respect for the Aged Day
    on(September, 15).from(1966).until(2002),
    first(Monday, September, 15).from(2003),
    // Sports Day
    on(October, 10).from(1966).until(1999),
    first(Monday, October, 8).from(2000).until(2019),
    first(Monday, October, 8).from(2022),
    // Marine, Sports and Mountain Day, moved for the Olympic Games
    on(July, 23).through(24).in(2020),
    on(August, 10).in(2020),
    on(July, 22).through(23).in(2021),
    on(August, 8).in(2021),
    // Culture Day and Labour Thanksgiving Day
    on(November, 3),
    on(November, 23),
    // Imperial ceremonies
    on(April, 10).in(1959),
    on(February, 24).in(1989),
    on(November, 12).in(1990),
    on(June, 9).in(1993),
    on(May, 1).in(2019),
    on(October, 22).in(2019),
};

/// From the equinox's time in 1980, in days of its month: each year adds a quarter day and each leap day takes one
/// back.
double equinox_day(int year, double day_in_1980) {
    const int leap_days_since_1980 = year / 4 - year / 100 + year / 400 - 480;
    return std::floor(std::fma(0.242194, year - 1980.0, day_in_1980) - leap_days_since_1980);
}

bool is_equinox(YearMonthDay date) {
    const auto [year, month, day] = date;
    if (month == March) return day == equinox_day(year, year < 1980 ? 20.8357 : 20.8431);
    return month == September && day == equinox_day(year, year < 1980 ? 23.2588 : 23.2488);
}

bool is_national_holiday(Date date) {
    return date >= holiday_act && (Day(date).is_any_of(national_holidays) || is_equinox(date.ymd()));
}

/// A holiday on a Sunday is made up the day after or, since 2007, after the run of holidays that it starts.
bool makes_up_for_sunday(Date holiday_before) {
    if (holiday_before.year() >= 2007)
        while (holiday_before.weekday() != Sunday && is_national_holiday(holiday_before.add_days(-1)))
            holiday_before = holiday_before.add_days(-1);
    return holiday_before.weekday() == Sunday;
}

}  // namespace

bool is_japan_holiday(Date date) {
    if (Day(date).is_any_of(bank_holidays) || is_national_holiday(date)) return true;
    if (date < first_substitutes || !is_national_holiday(date.add_days(-1))) return false;
    const bool between_holidays = date.year() >= 1986 && is_national_holiday(date.add_days(1));
    return between_holidays || makes_up_for_sunday(date.add_days(-1));
}

}  // namespace dravik::holidays
