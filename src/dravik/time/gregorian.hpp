#pragma once

#include <cstdint>

// Arithmetic of the proleptic Gregorian calendar, on serial day numbers that count from 1970-01-01.
namespace dravik {

struct YearMonthDay {
    int year;
    int month;
    int day;

    friend constexpr bool operator==(YearMonthDay, YearMonthDay) = default;
};

constexpr bool is_leap_year(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr int days_in_year(int year) {
    return is_leap_year(year) ? 366 : 365;
}

constexpr int days_in_month(int year, int month) {
    if (month == 2) return is_leap_year(year) ? 29 : 28;
    return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

namespace gregorian {

// Years start in March here, which puts the leap day last. They count from whole 400-year cycles before the first
// date, so that no division meets a negative number.
inline constexpr int days_per_cycle = 146'097;
inline constexpr int cycles_before_year_zero = 700;
inline constexpr int year_shift = 400 * cycles_before_year_zero;
inline constexpr int serial_shift = days_per_cycle * cycles_before_year_zero + 719'468;

constexpr std::int32_t serial_of(YearMonthDay date) {
    const bool before_march = date.month < 3;
    const auto year = static_cast<std::uint32_t>(date.year + year_shift - (before_march ? 1 : 0));
    const auto month = static_cast<std::uint32_t>(date.month + (before_march ? 9 : -3));
    const std::uint32_t days_before = 365 * year + year / 4 - year / 100 + year / 400 + (153 * month + 2) / 5;
    return static_cast<std::int32_t>(days_before) + date.day - 1 - serial_shift;
}

constexpr YearMonthDay date_of(std::int32_t serial) {
    const std::uint32_t quarter_days = 4 * static_cast<std::uint32_t>(serial + serial_shift) + 3;
    const std::uint32_t century = quarter_days / days_per_cycle;
    const std::uint32_t quarter_days_of_century = quarter_days % days_per_cycle / 4 * 4 + 3;
    const std::uint32_t year = 100 * century + quarter_days_of_century / 1461;
    const std::uint32_t day_of_year = quarter_days_of_century % 1461 / 4;
    const std::uint32_t month = (5 * day_of_year + 2) / 153;
    const bool before_march = month >= 10;
    return {.year = static_cast<int>(year) - year_shift + (before_march ? 1 : 0),
            .month = static_cast<int>(month) + (before_march ? -9 : 3),
            .day = static_cast<int>(day_of_year - (153 * month + 2) / 5) + 1};
}

}  // namespace gregorian
}  // namespace dravik
