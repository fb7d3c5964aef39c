#include "dravik/time/date.hpp"

#include <algorithm>
#include <cstdlib>

#include "dravik/core/fault.hpp"
#include "dravik/time/date_scanner.hpp"

namespace dravik {
namespace {

Result<int> scan_year(DateScanner& scanner) {
    scanner.skip_white_space();
    if (scanner.accept("+")) return scanner.number(1);
    if (!scanner.accept("-")) return scanner.number(1, 4);
    DRAVIK_TRY(const int magnitude, scanner.number(1));
    return -magnitude;
}

Result<int> scan_month_or_day(DateScanner& scanner, int largest) {
    DRAVIK_CHECK(scanner.expect("-"));
    scanner.skip_white_space();
    DRAVIK_TRY(const int value, scanner.number(1, 2));
    if (value < 1 || value > largest) return date_parse_error(DateParseErrorKind::OutOfRange);
    return value;
}

/// Nothing beyond the range of years.
std::optional<std::int64_t> serial_months_after(YearMonthDay date, std::int64_t count) {
    const std::int64_t index = (date.year - Date::first_year) * 12 + (date.month - 1) + count;
    if (index < 0 || index / 12 > Date::last_year - Date::first_year) return std::nullopt;
    const int year = Date::first_year + static_cast<int>(index / 12);
    const int month = 1 + static_cast<int>(index % 12);
    return gregorian::serial_of({year, month, std::min(date.day, days_in_month(year, month))});
}

std::optional<std::int64_t> serial_after(Date date, std::int64_t count, TimeUnit unit) {
    switch (unit) {
        case TimeUnit::Days: return date.serial() + count;
        case TimeUnit::Weeks: return date.serial() + 7 * count;
        case TimeUnit::Months: return serial_months_after(date.ymd(), count);
        case TimeUnit::Years: return serial_months_after(date.ymd(), 12 * count);
    }
    throw Fault("unknown time unit");
}

}  // namespace

Date Date::nth_weekday(int n, Weekday weekday, int month, int year) {
    const Weekday first = from_ymd(year, month, 1).weekday();
    const int wait = (static_cast<int>(weekday) - static_cast<int>(first) + 7) % 7;
    return from_ymd(year, month, 1 + wait + 7 * (n - 1));
}

Result<Date> Date::parse(std::string_view text) {
    DateScanner scanner(text);
    DRAVIK_TRY(const int year, scan_year(scanner));
    DRAVIK_TRY(const int month, scan_month_or_day(scanner, 12));
    DRAVIK_TRY(const int day, scan_month_or_day(scanner, 31));
    DRAVIK_CHECK(scanner.expect_end());
    if (!exists(year, month, day)) return date_parse_error(DateParseErrorKind::OutOfRange);
    return from_ymd(year, month, day);
}

Failure<> Date::empty_error() {
    return fail::invalid_value("Cannot advance an empty date; supply a valid anchor date");
}

Failure<> Date::range_error() {
    return fail::invalid_value("Date advancement is outside the supported date range");
}

Date Date::end_of_month() const {
    const auto [year, month, day] = ymd();
    return Date(serial_ + days_in_month(year, month) - day);
}

Result<Date> Date::advance(Period period) const {
    if (is_empty()) return empty_error();
    if (const auto moved = shifted(period, 1)) return *moved;
    return range_error();
}

std::optional<Date> Date::shifted(Period period, std::int32_t times) const {
    const std::int64_t count = std::int64_t{period.length} * times;
    if (is_empty() || std::abs(count) > last_serial - first_serial) return std::nullopt;
    const auto serial = serial_after(*this, count, period.units);
    if (!serial || *serial <= first_serial || *serial > last_serial) return std::nullopt;
    return Date(static_cast<std::int32_t>(*serial));
}

void Date::throw_invalid(YearMonthDay date) {
    throw Fault(formatted("Invalid date: {}-{}-{}", date.year, date.month, date.day));
}

void Date::throw_out_of_range() {
    throw Fault("date out of range");
}

std::string to_string(Date date) {
    const auto [year, month, day] = date.ymd();
    const std::string_view sign = year < 0 ? "-" : year > 9999 ? "+" : "";
    return formatted("{}{:04}-{:02}-{:02}", sign, std::abs(year), month, day);
}

}  // namespace dravik
