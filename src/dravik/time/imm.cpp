/*
 * Finds IMM dates, the third Wednesdays of months, either as the next one after a date or from a
 * two-character code of month letter and year digit. Both searches pick a candidate month and let
 * `first_imm_date` move one step on if that date is too early.
 */
#include "dravik/time/imm.hpp"

#include <cstddef>

#include "dravik/core/text.hpp"

namespace dravik {
namespace {

// A letter's position plus one is its month: H is at 2, so March.
constexpr std::string_view month_letters = "FGHJKMNQUVXZ";

/// The third Wednesday of the month, or of the month one step later if that is before `earliest`.
Result<Date> first_imm_date(int year, int month, Period step, Date earliest) {
    // Checked first, because `third_wednesday` would throw for a year out of range.
    if (!Date::exists(year, month, 1)) return Date::range_error();
    const Date date = third_wednesday(year, month);
    if (date >= earliest) return date;
    DRAVIK_TRY(const Date later, date.advance(step));
    // The step lands on the same day of a later month, seldom a Wednesday, so the date is worked
    // out anew.
    return third_wednesday(later.year(), later.month());
}

Result<> check_reference(Date date) {
    if (date.is_empty()) return fail::invalid_value("No reference date provided");
    return {};
}

}  // namespace

Date third_wednesday(int year, int month) {
    return Date::nth_weekday(3, Weekday::Wednesday, month, year);
}

bool is_imm_date(Date date) {
    return date == third_wednesday(date.year(), date.month());
}

Result<Date> next_imm_date(Date date, bool main_cycle) {
    DRAVIK_CHECK(check_reference(date));
    // Starting a day later makes the result strictly after `date`, even if that is an IMM date.
    DRAVIK_TRY(const Date earliest, date.advance(days(1)));
    const int cycle = main_cycle ? 3 : 1;
    // Rounds the month up to a multiple of the cycle: April gives (4 + 2) / 3 * 3 = 6, and March
    // stays 3.
    const int cycle_month = (earliest.month() + cycle - 1) / cycle * cycle;
    return first_imm_date(earliest.year(), cycle_month, months(cycle), earliest);
}

Result<Date> imm_date_from_code(std::string_view code, Date reference_date) {
    DRAVIK_CHECK(check_reference(reference_date));
    const std::size_t letter = code.empty() ? std::string_view::npos : month_letters.find(to_upper(code.front()));
    if (letter == std::string_view::npos) return fail::invalid_value("Invalid IMM month letter");
    if (code.size() != 2 || !is_digit(code.back()))
        return fail::invalid_value("Invalid IMM year number: {}", code.substr(1));

    const int reference_year = reference_date.year();
    // Before 1910 a final 0 means the end of the decade, so from January 1900 "H0" is March 1910.
    const int digit = code.back() == '0' && reference_year < 1910 ? 10 : code.back() - '0';
    // Tries the reference decade first, then ten years on. With June 1, 2024, "H4" gives March
    // 2034. A date equal to the reference is accepted.
    return first_imm_date(reference_year / 10 * 10 + digit, static_cast<int>(letter) + 1, years(10), reference_date);
}

}  // namespace dravik
