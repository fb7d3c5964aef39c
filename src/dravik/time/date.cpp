/*
 * Implements the parts of `Date` that parse, format and move dates. Parsing reads year, month and
 * day in order through a `DateScanner` and checks last that the day exists. Advancing works in
 * 64-bit serial numbers and narrows to a `Date` only after the range check. Bad text or a move too
 * far comes back as a failed `Result`, while an impossible date given to the plain constructors
 * throws `Fault`.
 */
#include "dravik/time/date.hpp"

#include <algorithm>
#include <cstdlib>

#include "dravik/core/fault.hpp"
#include "dravik/time/date_scanner.hpp"

namespace dravik {
namespace {

// Without a sign at most four digits are taken, so "12024-01-01" reads 1202 and then fails on the
// "4" where a dash is expected. With a sign the number of digits is open.
Result<int> scan_year(DateScanner& scanner) {
    scanner.skip_white_space();
    if (scanner.accept("+")) return scanner.number(1);
    if (!scanner.accept("-")) return scanner.number(1, 4);
    DRAVIK_TRY(const int magnitude, scanner.number(1));
    return -magnitude;
}

// `largest` is a coarse limit. February 30 passes here and is refused by `exists` in `parse`.
Result<int> scan_month_or_day(DateScanner& scanner, int largest) {
    DRAVIK_CHECK(scanner.expect("-"));
    scanner.skip_white_space();
    DRAVIK_TRY(const int value, scanner.number(1, 2));
    if (value < 1 || value > largest) return date_parse_error(DateParseErrorKind::OutOfRange);
    return value;
}

/// A year beyond the range of dates is held just outside it, where it cannot overflow.
std::int64_t serial_months_after(YearMonthDay date, std::int64_t count) {
    // The clamp ends on January of the year before the first or after the last, so `advance` still
    // sees a serial out of range and reports it.
    constexpr int lowest_year = Date::first_year - 1;
    constexpr int highest_index = 12 * (Date::last_year + 1 - lowest_year);
    const std::int64_t months_since_lowest = 12 * (date.year - lowest_year) + (date.month - 1) + count;
    const auto index = static_cast<std::uint32_t>(std::clamp<std::int64_t>(months_since_lowest, 0, highest_index));
    const int year = lowest_year + static_cast<int>(index / 12);
    const int month = 1 + static_cast<int>(index % 12);
    // Shortens the day to fit the target month: January 31, 2024 plus one month gives February 29.
    return gregorian::serial_of({year, month, std::min(date.day, days_in_month(year, month))});
}

std::int64_t serial_after(Date date, std::int64_t count, TimeUnit unit) {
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
    // Adding 7 keeps the remainder from going negative. For the third Wednesday of March 2024, the
    // 1st is a Friday, so the wait is (4 - 6 + 7) % 7 = 5 and the day is 1 + 5 + 14 = 20. A fifth
    // weekday that the month lacks makes `from_ymd` throw.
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
    // Needs no range check, because the last representable day is itself the end of a month.
    return Date(serial_ + days_in_month(year, month) - day);
}

Result<Date> Date::advance(Period period, std::int32_t times) const {
    if (is_empty()) return empty_error();
    // Multiplying first means the day is shortened once at most. From January 31, one month taken
    // twice gives March 31, where two separate calls would end on March 29 in 2024.
    const std::int64_t count = std::int64_t{period.length} * times;
    // Bounds the count before it is multiplied by 7 or 12. More units than the whole range has
    // days would leave it in any unit.
    if (std::abs(count) > last_serial - first_serial) return range_error();
    const std::int64_t serial = serial_after(*this, count, period.units);
    // The first serial is refused too, since it stands for the empty date.
    if (serial <= first_serial || serial > last_serial) return range_error();
    return Date(static_cast<std::int32_t>(serial));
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
