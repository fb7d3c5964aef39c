/*
 * Reads a text from front to back, with `rest_` as the only state: each successful step removes
 * what it took, so calls must follow the order of the format. The scanner holds a view, so the
 * text must outlive it and the digits it returns.
 */
#include "dravik/time/date_scanner.hpp"

#include "dravik/core/text.hpp"

namespace dravik {

Failure<> date_parse_error(DateParseErrorKind kind) {
    return fail::date_parsing("{}", kind);
}

void DateScanner::skip_white_space() {
    rest_ = trim_start(rest_);
}

bool DateScanner::accept(std::string_view characters) {
    if (rest_.empty() || characters.find(rest_.front()) == std::string_view::npos) return false;
    rest_.remove_prefix(1);
    return true;
}

Result<> DateScanner::expect(std::string_view characters) {
    if (accept(characters)) return {};
    // Running out of text and meeting a wrong character are told apart.
    return date_parse_error(rest_.empty() ? DateParseErrorKind::TooShort : DateParseErrorKind::Invalid);
}

Result<> DateScanner::expect_end() const {
    if (rest_.empty()) return {};
    return date_parse_error(DateParseErrorKind::TooLong);
}

Result<std::string_view> DateScanner::digits(std::size_t min_count, std::size_t max_count) {
    // Length is tested before content: with a minimum of 2, "x" is too short, while "1x" is
    // invalid.
    if (rest_.size() < min_count) return date_parse_error(DateParseErrorKind::TooShort);
    std::size_t count = 0;
    while (count < max_count && count < rest_.size() && is_digit(rest_[count]))
        ++count;
    if (count < min_count) return date_parse_error(DateParseErrorKind::Invalid);
    const std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return taken;
}

Result<std::int32_t> DateScanner::number(std::size_t min_digits, std::size_t max_digits) {
    DRAVIK_TRY(const std::string_view text, digits(min_digits, max_digits));
    if (const auto value = parse_integer<std::int32_t>(text)) return *value;
    // The digits were well formed but their value does not fit, and they have already been taken
    // off the text.
    return date_parse_error(DateParseErrorKind::OutOfRange);
}

}  // namespace dravik
