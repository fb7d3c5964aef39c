// ISO dates and RFC 3339 timestamps, as cells and snapshots give them: what parses is a real instant, and its text
// parses back to it. A text of exactly four, two and two digits is a date precisely when the calendar has that day.

#include <chrono>

#include "addin/xl/text_inputs.hpp"
#include "dravik/core/text.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/timestamp.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace dravik::fuzz {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

/// The day that "YYYY-MM-DD" names, checked by the standard library rather than by our own calendar.
std::optional<bool> plain_date_exists(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!is_digit(text[i])) return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const std::chrono::year_month_day day{std::chrono::year(number(0, 4)),
                                          std::chrono::month(static_cast<unsigned>(number(5, 2))),
                                          std::chrono::day(static_cast<unsigned>(number(8, 2)))};
    return day.ok();
}

void check_date(std::string_view text) {
    const auto input = addin::parse_iso_date(text);
    require(input.has_value() == Date::parse(trim(text)).has_value(), "a cell's date is the trimmed text's", text);
    const auto date = read_back(text, [](std::string_view form) { return Date::parse(form); });
    if (const auto exists = plain_date_exists(text))
        require(*exists == date.has_value(), "a plain date parses when the day exists", text);
    if (!date) return;
    const YearMonthDay ymd = date->ymd();
    require(Date::exists(ymd.year, ymd.month, ymd.day), "a parsed date exists", text);
}

void check_timestamp(std::string_view text) {
    const auto timestamp = read_back(text, [](std::string_view form) { return Timestamp::parse(form); });
    if (!timestamp) return;
    require(timestamp->seconds >= 0 && timestamp->seconds < 86'400, "the seconds lie within the day", text);
    require(timestamp->nanoseconds >= 0 && timestamp->nanoseconds < 2'000'000'000,
            "the nanoseconds lie within a second, or a leap second", text);
}

}  // namespace

void check_input(std::string_view text) {
    check_date(text);
    check_timestamp(text);
}

}  // namespace dravik::fuzz
