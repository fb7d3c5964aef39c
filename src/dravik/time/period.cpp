/*
 * Reads, adds and prints periods. Parsing cuts the text into groups of digits and a letter, turns
 * each group into a period and adds it to a running total through `Period::add`, so a sum in text
 * obeys the same rules as a sum in code. All of it leans on the order of `TimeUnit`: a unit's
 * value is its place among the letters, and the lesser value is the smaller unit.
 */
#include "dravik/time/period.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "dravik/core/text.hpp"

namespace dravik {
namespace {

constexpr std::string_view unit_letters = "DWMY";

constexpr bool counts_months(TimeUnit unit) {
    return unit == TimeUnit::Months || unit == TimeUnit::Years;
}

/// `unit` is the period's own or the next smaller one.
std::int64_t length_in(TimeUnit unit, Period period) {
    if (period.units == unit) return period.length;
    // 2Y in months gives 24 and 3W in days gives 21. The product is taken in 64 bits, which hold
    // it for any length.
    return std::int64_t{period.length} * (counts_months(unit) ? 12 : 7);
}

/// With all its bytes, so that a message that quotes it is still UTF-8.
std::string_view first_character(std::string_view text) {
    std::size_t size = 1;
    while (size < text.size() && is_continuation_byte(text[size]))
        ++size;
    return text.substr(0, size);
}

// The number comes with its sign, so that -2147483648 fits although its digits alone would not.
Result<Period> parse_group(const std::string& number, std::string_view letter) {
    const auto length = parse_integer<std::int32_t>(number);
    if (!length) return fail::period_operation("Invalid period length ({})", number);
    // An empty letter would be found at 0 and pass for days. The caller has made sure that at
    // least one byte follows the digits.
    const std::size_t unit = unit_letters.find(letter);
    if (unit == std::string_view::npos) return fail::period_operation("Invalid time unit ({})", letter);
    return Period{*length, static_cast<TimeUnit>(unit)};
}

}  // namespace

Result<TimeUnit> parse_time_unit(std::string_view text) {
    if (const auto unit = enum_named<TimeUnit>(text)) return *unit;
    return fail::invalid_value("Invalid time unit: {}", text);
}

Result<Period> Period::parse(std::string_view text) {
    const std::string_view sign = text.starts_with('-') ? "-" : "";
    if (text.starts_with('-') || text.starts_with('+')) text.remove_prefix(1);

    Period total;
    // The body runs at least once, so that empty text fails for want of a unit.
    do {
        const std::size_t digits = text.find_first_not_of("0123456789");
        if (digits == std::string_view::npos) return fail::period_operation("Missing period unit");
        if (digits == 0) return fail::period_operation("Missing period length");
        const std::string number = std::string(sign).append(text.substr(0, digits));
        DRAVIK_TRY(const Period group, parse_group(number, first_character(text.substr(digits))));
        DRAVIK_TRY(total, total.add(group));
        // One byte is enough for the letter: a group that parsed had one of the four ASCII
        // letters.
        text.remove_prefix(digits + 1);
    } while (!text.empty());
    return total;
}

Result<Period> Period::add(Period other) const {
    // This lets the total start as 0D and take the unit of its first group. For "1Y6M", 0D plus 1Y
    // is 1Y, and 1Y plus 6M is 12 + 6 = 18M.
    if (length == 0) return other;
    if (counts_months(units) != counts_months(other.units))
        return fail::period_operation("impossible addition between {} and {}", diagnostic_text(*this),
                                      diagnostic_text(other));
    const TimeUnit unit = std::min(units, other.units);
    const std::int64_t sum = length_in(unit, *this) + length_in(unit, other);
    if (!std::in_range<std::int32_t>(sum)) return fail::period_operation("Invalid period length ({})", sum);
    return Period{static_cast<std::int32_t>(sum), unit};
}

std::string to_string(Period period) {
    return formatted("{}{}", period.length, unit_letters.at(static_cast<std::size_t>(period.units)));
}

std::string diagnostic_text(Period period) {
    return formatted("Period {{ length: {}, units: {} }}", period.length, period.units);
}

}  // namespace dravik
