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

Day::Day(Date date) : date_(date.ymd()), weekday_(date.weekday()) {}

bool Day::is(const HolidayRule& rule) const {
    // No holiday is observed later than the next month, and those of Easter lie between Carnival and Corpus Christi.
    const int first_month = rule.month.value_or(February);
    const int last_month = rule.month ? first_month + 1 : June;
    return date_.month >= first_month && date_.month <= last_month && date_.year >= rule.first_year &&
           date_.year <= rule.last_year && matches_day(rule) && (date_.year - rule.first_year) % rule.year_step == 0;
}

bool Day::is_any_of(std::span<const HolidayRule> rules) const {
    return std::ranges::any_of(rules, [this](const HolidayRule& rule) { return is(rule); });
}

bool Day::matches_day(const HolidayRule& rule) const {
    const bool leap = is_leap_year(date_.year);
    const int start = rule.month ? day_of_year(*rule.month, rule.day, leap) : easter_day_of_year(date_.year) + rule.day;
    const int gap = day_of_year(date_.month, date_.day, leap) - start;
    if (gap < 0) return false;
    if (gap < rule.span) return rule.weekday.value_or(weekday_) == weekday_;
    return is_observed(rule.observance, gap, weekday_);
}

}  // namespace dravik::holidays
