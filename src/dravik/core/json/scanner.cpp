/*
 * Splits JSON text into literals, numbers and strings, moving one position forward through the
 * text. The token functions start at the current position, so the caller must first have peeked at
 * the token's opening byte. Errors are placed by counting what lies before the position, which is
 * why an offending byte is stepped over before it is refused. Strings come back as views, either
 * of the text itself or of a buffer in which escapes are decoded.
 */
#include "dravik/core/json/scanner.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "dravik/core/json/escapes.hpp"
#include "dravik/core/text.hpp"
#include "dravik/core/utf16.hpp"

namespace dravik::json {
namespace {

constexpr std::string_view end_in_string = "EOF while parsing a string";

constexpr bool is_leading_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

Failure<Error> Scanner::fail(std::string_view message) const {
    const std::string_view read = text_.substr(0, position_);
    const std::size_t line_break = read.rfind('\n');
    const std::size_t column = line_break == std::string_view::npos ? position_ : position_ - line_break - 1;
    return Failure<Error>({formatted("{} at line {} column {}", message, std::ranges::count(read, '\n') + 1, column)});
}

Failure<Error> Scanner::refuse_next(std::string_view message) {
    if (!at_end()) ++position_;
    return fail(message);
}

bool Scanner::take_one_of(std::string_view bytes) {
    if (at_end() || std::ranges::find(bytes, text_[position_]) == bytes.end()) return false;
    ++position_;
    return true;
}

Read<> Scanner::literal(std::string_view spelling) {
    for (const char c : spelling) {
        if (at_end()) return fail(end_in_value);
        if (text_[position_++] != c) return fail("expected ident");
    }
    return {};
}

Read<> Scanner::digits() {
    if (at_end()) return fail(end_in_value);
    if (!is_digit(text_[position_])) return refuse_next("invalid number");
    while (!at_end() && is_digit(text_[position_]))
        ++position_;
    return {};
}

Read<NumberToken> Scanner::number() {
    const std::size_t start = position_;
    take_one_of("-");
    // A leading zero stands alone: `0.5` and `-0` pass, `01` fails.
    if (!take_one_of("0"))
        DRAVIK_CHECK(digits());
    else if (take_one_of("0123456789"))
        return fail("invalid number");

    const std::size_t integer_end = position_;
    if (take_one_of(".")) DRAVIK_CHECK(digits());
    if (take_one_of("eE")) {
        take_one_of("+-");
        DRAVIK_CHECK(digits());
    }
    // A fraction or an exponent makes it no integer, so `1e2` is not one, though its value is
    // whole.
    return NumberToken{text_.substr(start, position_ - start), position_ == integer_end};
}

/// The bytes up to the next quotation mark or backslash, which is left unread.
Read<std::string_view> Scanner::plain_run() {
    const std::string_view rest = text_.substr(position_);
    const std::string_view run(rest.begin(), std::ranges::find_if(rest, [](char c) { return needs_escape(c); }));
    position_ += run.size();
    if (at_end()) return fail(end_in_string);
    // A control character also ends the run, but may not stand unescaped in a string. Past this
    // check the next byte is a quotation mark or a backslash, which `string` relies on.
    if (text_[position_] != '"' && text_[position_] != '\\')
        return refuse_next("control character (\\u0000-\\u001F) found while parsing a string");
    return run;
}

Read<std::string_view> Scanner::string() {
    ++position_;
    DRAVIK_TRY(std::string_view content, plain_run());
    if (text_[position_] == '\\') {
        // Only a string with an escape is copied. For `a\nb` the buffer gets `a`, then the line
        // break, then `b`; the next such string overwrites it.
        unescaped_ = content;
        while (take_one_of("\\")) {
            DRAVIK_CHECK(unescape());
            DRAVIK_TRY(const std::string_view run, plain_run());
            unescaped_ += run;
        }
        content = unescaped_;
    }
    ++position_;
    return content;
}

Read<> Scanner::unescape() {
    if (at_end()) return fail(end_in_string);
    const char letter = text_[position_++];
    if (letter == 'u') return unescape_hex();
    const std::size_t escape = escape_letters.find(letter);
    if (escape == std::string_view::npos) return fail("invalid escape");
    unescaped_ += escaped_characters[escape];
    return {};
}

Read<> Scanner::unescape_hex() {
    DRAVIK_TRY(const char16_t first, hex_digits());
    std::u16string units{first};
    if (is_leading_surrogate(first)) {
        if (!take_one_of("\\") || !take_one_of("u"))
            return refuse_next(at_end() ? end_in_string : "unexpected end of hex escape");
        DRAVIK_TRY(const char16_t second, hex_digits());
        units += second;
    }
    if (!is_valid_utf16(units)) return fail("lone leading surrogate in hex escape");
    unescaped_ += to_utf8(units);
    return {};
}

Read<char16_t> Scanner::hex_digits() {
    const std::string_view hex = text_.substr(position_, 4);
    position_ += hex.size();
    if (hex.size() < 4) return fail(end_in_string);
    std::uint16_t unit = 0;
    // All four must be hex digits: for `12g4` the conversion stops at the `g`. Four digits cannot
    // overflow 16 bits.
    if (std::from_chars(hex.data(), hex.data() + 4, unit, 16).ptr != hex.data() + 4) return fail("invalid escape");
    return unit;
}

}  // namespace dravik::json
