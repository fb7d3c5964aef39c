#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "dravik/core/result.hpp"
#include "dravik/time/gregorian.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

enum class Weekday : std::uint8_t { Sunday = 1, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

constexpr bool is_weekend(Weekday weekday) {
    return weekday == Weekday::Saturday || weekday == Weekday::Sunday;
}

/// A day of the proleptic Gregorian calendar; by default 1970-01-01.
///
/// What returns a plain `Date` throws `Fault` where no such date exists, so it is for numbers that the program
/// controls. A length that a user can influence goes through `advance`.
class Date {
public:
    static constexpr int first_year = -262'143;
    static constexpr int last_year = 262'142;

    /// The first representable day. It stands for "no date", and calendars and `advance` refuse it.
    static const Date EMPTY;
    static const Date LAST;

    constexpr Date() = default;

    static constexpr bool exists(int year, int month, int day) {
        return year >= first_year && year <= last_year && month >= 1 && month <= 12 && day >= 1 &&
               day <= days_in_month(year, month);
    }

    static constexpr Date from_ymd(int year, int month, int day) {
        if (!exists(year, month, day)) throw_invalid({year, month, day});
        return Date(gregorian::serial_of({year, month, day}));
    }

    static constexpr Date from_serial(std::int64_t serial) {
        if (serial < first_serial || serial > last_serial) throw_out_of_range();
        return Date(static_cast<std::int32_t>(serial));
    }

    /// `n` counts from 1.
    static Date nth_weekday(int n, Weekday weekday, int month, int year);

    /// "%Y-%m-%d". Leading zeros are optional, a year of more than four digits needs a sign, and white space is
    /// skipped before each number but not after the last.
    static Result<Date> parse(std::string_view text);

    /// The two failures of `advance`.
    static Failure<> empty_error();
    static Failure<> range_error();

    /// Days since 1970-01-01.
    constexpr std::int32_t serial() const { return serial_; }
    constexpr bool is_empty() const { return serial_ == first_serial; }

    constexpr YearMonthDay ymd() const { return gregorian::date_of(serial_); }
    constexpr int year() const { return ymd().year; }
    constexpr int month() const { return ymd().month; }
    constexpr int day() const { return ymd().day; }
    constexpr int day_of_year() const { return serial_ - gregorian::serial_of({year(), 1, 1}) + 1; }

    constexpr Weekday weekday() const {
        // The shifted count starts on a Wednesday.
        return static_cast<Weekday>(static_cast<std::uint32_t>(serial_ + gregorian::serial_shift + 3) % 7 + 1);
    }

    constexpr std::int32_t days_since(Date earlier) const { return serial_ - earlier.serial_; }
    constexpr Date add_days(std::int32_t count) const { return from_serial(std::int64_t{serial_} + count); }
    Date end_of_month() const;

    /// By so many times the period, in calendar days or months. A day that the target month lacks becomes its last.
    /// Fails for the empty date and beyond the range of dates.
    Result<Date> advance(Period period, std::int32_t times = 1) const;

    friend constexpr auto operator<=>(Date, Date) = default;

private:
    static constexpr std::int32_t first_serial = gregorian::serial_of({first_year, 1, 1});
    static constexpr std::int32_t last_serial = gregorian::serial_of({last_year, 12, 31});

    explicit constexpr Date(std::int32_t serial) : serial_(serial) {}

    [[noreturn]] static void throw_invalid(YearMonthDay date);
    [[noreturn]] static void throw_out_of_range();

    std::int32_t serial_ = 0;
};

inline constexpr Date Date::EMPTY{first_serial};
inline constexpr Date Date::LAST{last_serial};

/// "2024-03-05". A year outside 0..9999 is written with its sign, so that it reads back.
std::string to_string(Date date);

}  // namespace dravik
