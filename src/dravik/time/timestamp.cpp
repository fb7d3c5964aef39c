/*
 * Reads RFC 3339 text into an instant in UTC and prints it back. The scanning functions share one
 * `DateScanner` and use up the text from left to right, so they must be called in the order of the
 * fields. The local time is read first, then the offset is subtracted, which may move the date by
 * a day. A leap second is held as second 59 with a billion nanoseconds or more, and printing
 * undoes this.
 */
#include "dravik/time/timestamp.hpp"

#include <cstddef>

#include "dravik/time/date_scanner.hpp"

namespace dravik {
namespace {

// The length of "2024-01-31T12:00:00", without fraction or offset.
constexpr std::size_t date_and_time_size = 19;
constexpr int seconds_per_day = 86'400;
constexpr int nanoseconds_per_second = 1'000'000'000;

Result<int> scan_two_digits_after(DateScanner& scanner, std::string_view separators) {
    DRAVIK_CHECK(scanner.expect(separators));
    return scanner.number(2, 2);
}

Result<Date> scan_date(DateScanner& scanner) {
    DRAVIK_TRY(const int year, scanner.number(4, 4));
    DRAVIK_TRY(const int month, scan_two_digits_after(scanner, "-"));
    DRAVIK_TRY(const int day, scan_two_digits_after(scanner, "-"));
    // A day such as 30 February is refused here, before a date is made from it.
    if (!Date::exists(year, month, day)) return date_parse_error(DateParseErrorKind::OutOfRange);
    return Date::from_ymd(year, month, day);
}

Result<int> scan_nanoseconds(DateScanner& scanner) {
    if (!scanner.accept(".")) return 0;
    DRAVIK_TRY(const std::string_view digits, scanner.digits(1));
    int nanoseconds = 0;
    // Missing places count as zeros: ".5" gives 500,000,000. Nine digits still fit an `int`.
    for (std::size_t place = 0; place < 9; ++place)
        nanoseconds = 10 * nanoseconds + (place < digits.size() ? digits[place] - '0' : 0);
    return nanoseconds;
}

Result<Timestamp> scan_local_time(DateScanner& scanner) {
    DRAVIK_TRY(const Date date, scan_date(scanner));
    DRAVIK_TRY(const int hour, scan_two_digits_after(scanner, "Tt "));
    DRAVIK_TRY(const int minute, scan_two_digits_after(scanner, ":"));
    DRAVIK_TRY(const int second, scan_two_digits_after(scanner, ":"));
    DRAVIK_TRY(const int nanoseconds, scan_nanoseconds(scanner));
    if (hour > 23 || minute > 59 || second > 60) return date_parse_error(DateParseErrorKind::OutOfRange);
    // 23:59:60.5 becomes 86,399 seconds and 1,500,000,000 nanoseconds. The seconds thus stay below
    // a full day, and the instant still sorts after 23:59:59.
    const int leap = second == 60 ? 1 : 0;
    return Timestamp{date, 3600 * hour + 60 * minute + second - leap, nanoseconds + leap * nanoseconds_per_second};
}

/// In seconds ahead of UTC.
Result<int> scan_offset(DateScanner& scanner) {
    if (scanner.accept("Zz")) return 0;
    const bool behind = scanner.accept("-");
    if (!behind) DRAVIK_CHECK(scanner.expect("+"));
    DRAVIK_TRY(const int hours, scanner.number(2, 2));
    DRAVIK_TRY(const int minutes, scan_two_digits_after(scanner, ":"));
    if (hours > 23 || minutes > 59) return date_parse_error(DateParseErrorKind::OutOfRange);
    // "-05:30" gives -19,800.
    return (behind ? -1 : 1) * (3600 * hours + 60 * minutes);
}

std::string fraction_text(int nanoseconds) {
    // Tried from the shortest form to the longest, so that the first one without a remainder is
    // the shortest exact one.
    if (nanoseconds == 0) return "";
    if (nanoseconds % 1'000'000 == 0) return formatted(".{:03}", nanoseconds / 1'000'000);
    if (nanoseconds % 1000 == 0) return formatted(".{:06}", nanoseconds / 1000);
    return formatted(".{:09}", nanoseconds);
}

}  // namespace

Result<Timestamp> Timestamp::parse(std::string_view text) {
    if (text.size() < date_and_time_size) return date_parse_error(DateParseErrorKind::TooShort);
    DateScanner scanner(text);
    DRAVIK_TRY(const Timestamp local, scan_local_time(scanner));
    DRAVIK_TRY(const int offset, scan_offset(scanner));
    DRAVIK_CHECK(scanner.expect_end());
    // The extra day keeps the sum positive, since an offset is less than a day, and so the
    // division rounds down. 01:00 at +02:00 gives 86,400 + 3,600 - 7,200 = 82,800: quotient 0,
    // less the extra day, is the day before, at 23:00.
    const int since_day_before = seconds_per_day + local.seconds - offset;
    return Timestamp{local.date.add_days(since_day_before / seconds_per_day - 1), since_day_before % seconds_per_day,
                     local.nanoseconds};
}

std::string to_string(const Timestamp& timestamp) {
    const auto [date, seconds, nanoseconds] = timestamp;
    return formatted("{}T{:02}:{:02}:{:02}{}+00:00", date, seconds / 3600, seconds / 60 % 60,
                     seconds % 60 + nanoseconds / nanoseconds_per_second,
                     fraction_text(nanoseconds % nanoseconds_per_second));
}

}  // namespace dravik
