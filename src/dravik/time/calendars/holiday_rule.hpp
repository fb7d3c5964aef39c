#pragma once

#include <optional>
#include <span>

#include "dravik/time/date.hpp"

// The vocabulary in which the calendars' holidays are written down.
namespace dravik::holidays {

enum Month { January = 1, February, March, April, May, June, July, August, September, October, November, December };

using enum Weekday;

/// By how many days a holiday that falls on a weekend is observed later.
struct Observance {
    int saturday_shift = 0;
    int sunday_shift = 0;
};

inline constexpr Observance weekend_to_monday{2, 1};
inline constexpr Observance sunday_to_monday{0, 1};
/// For a pair such as 25 and 26 December, which then take the Monday and the Tuesday.
inline constexpr Observance weekend_plus_two_days{2, 2};

/// The day of the year of Easter Sunday.
int easter_day_of_year(int year);

struct HolidayRule {
    /// The holiday lies within `span` days from `day`, which counts from Easter Sunday when there is no month.
    std::optional<Month> month;
    int day = 0;
    int span = 1;
    std::optional<Weekday> weekday;
    Observance observance;
    int first_year = Date::first_year;
    int last_year = Date::last_year;
    int year_step = 1;

    // Ahead of its callers, or clang cannot evaluate them in constant expressions.
    template <class T>
    constexpr HolidayRule with(T HolidayRule::*field, T value) const {
        HolidayRule rule = *this;
        rule.*field = value;
        return rule;
    }

    constexpr HolidayRule observed(Observance shifts) const { return with(&HolidayRule::observance, shifts); }
    constexpr HolidayRule from(int year) const { return with(&HolidayRule::first_year, year); }
    constexpr HolidayRule until(int year) const { return with(&HolidayRule::last_year, year); }
    constexpr HolidayRule in(int year) const { return from(year).until(year); }
    constexpr HolidayRule every_fourth_year_from(int year) const { return from(year).with(&HolidayRule::year_step, 4); }
    constexpr HolidayRule through(int last_day) const { return with(&HolidayRule::span, last_day - day + 1); }
};

constexpr HolidayRule on(Month month, int day) {
    return {.month = month, .day = day};
}

/// Only in the years when the date is that weekday.
constexpr HolidayRule on(Weekday weekday, Month month, int day) {
    return {.month = month, .day = day, .weekday = weekday};
}

/// The first such weekday on or after the date: the third Monday of a month is the first from its 15th.
constexpr HolidayRule first(Weekday weekday, Month month, int day) {
    return on(weekday, month, day).through(day + 6);
}

constexpr HolidayRule easter(int days_after_sunday) {
    return {.day = days_after_sunday};
}

inline constexpr HolidayRule good_friday = easter(-2);
inline constexpr HolidayRule easter_monday = easter(+1);

/// A date, prepared for being held against many rules.
class Day {
public:
    explicit Day(Date date);

    /// True both on the holiday and on the day it is observed.
    bool is(const HolidayRule& rule) const;
    bool is_any_of(std::span<const HolidayRule> rules) const;

private:
    bool matches_day(const HolidayRule& rule) const;

    YearMonthDay date_;
    Weekday weekday_;
};

}  // namespace dravik::holidays
