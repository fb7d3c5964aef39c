#include "dravik/time/calendars/holiday_rule.hpp"

#include <algorithm>
#include <array>

namespace dravik::holidays {
namespace {

constexpr int day_of_year(int month, int day, bool in_leap_year) {
    constexpr std::array days_before{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return days_before.at(month - 1) + day + (in_leap_year && month > February ? 1 : 0);
}

/// Whether a holiday that fell so many days before this weekday is observed on it.
bool is_observed(Observance observance, int days_after_holiday, Weekday weekday) {
    const int days_after_sunday = static_cast<int>(weekday) - static_cast<int>(Sunday);
    return (days_after_holiday == observance.sunday_shift && days_after_holiday == days_after_sunday) ||
           (days_after_holiday == observance.saturday_shift && days_after_holiday == days_after_sunday + 1);
}

}  // namespace

// The anonymous Gregorian algorithm, with the letters that Meeus gives it.
int easter_day_of_year(int year) {
    constexpr int easter_cycle_years = 5'700'000;
    const int y = year < 0 ? year + easter_cycle_years : year;
    const int a = y % 19;
    const int b = y / 100;
    const int c = y % 100;
    const int g = (b - (b + 8) / 25 + 1) / 3;
    const int h = (19 * a + b - b / 4 - g + 15) % 30;
    const int l = (32 + 2 * (b % 4) + 2 * (c / 4) - h - c % 4) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    return day_of_year(March, 22, is_leap_year(year)) + h + l - 7 * m;
}

Day::Day(Date date) : weekday_(date.weekday()) {
    const auto [year, month, day] = date.ymd();
    year_ = year;
    in_leap_year_ = is_leap_year(year);
    day_of_year_ = day_of_year(month, day, in_leap_year_);
    easter_ = easter_day_of_year(year);
}

bool Day::is(const HolidayRule& rule) const {
    if (year_ < rule.first_year || year_ > rule.last_year) return false;
    const int gap =
        day_of_year_ - (rule.month ? day_of_year(*rule.month, rule.day, in_leap_year_) : easter_ + rule.day);
    const bool falls_here = gap >= 0 && gap < rule.span && rule.weekday.value_or(weekday_) == weekday_;
    return (falls_here || (gap > 0 && is_observed(rule.observance, gap, weekday_))) &&
           (year_ - rule.first_year) % rule.year_step == 0;
}

bool Day::is_any_of(std::span<const HolidayRule> rules) const {
    return std::ranges::any_of(rules, [this](const HolidayRule& rule) { return is(rule); });
}

}  // namespace dravik::holidays
