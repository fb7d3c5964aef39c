#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

enum class DateParseErrorKind : std::uint8_t { OutOfRange, Invalid, TooShort, TooLong };

constexpr auto names_of(DateParseErrorKind) {
    return names("input is out of range", "input contains invalid characters", "premature end of input",
                 "trailing input");
}

Failure<> date_parse_error(DateParseErrorKind kind);

/// Takes the fields of a date or a timestamp off the front of a text.
class DateScanner {
public:
    explicit DateScanner(std::string_view text) : rest_(text) {}

    void skip_white_space();

    /// Takes the next character if it is one of these.
    bool accept(std::string_view characters);
    Result<> expect(std::string_view characters);
    Result<> expect_end() const;

    /// As many digits as there are, up to the maximum.
    Result<std::string_view> digits(std::size_t min_count, std::size_t max_count = std::string_view::npos);
    Result<std::int32_t> number(std::size_t min_digits, std::size_t max_digits = std::string_view::npos);

private:
    std::string_view rest_;
};

}  // namespace dravik
