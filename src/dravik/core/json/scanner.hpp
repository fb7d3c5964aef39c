#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/core/result.hpp"

namespace dravik::json {

/// Why a text was not read, ending in the line and column where reading stopped. Users see it as it stands.
struct Error {
    std::string text;

    friend std::string to_string(const Error& error) { return error.text; }
};

template <class T = void>
using Read = Result<T, Error>;

inline constexpr std::string_view end_in_value = "EOF while parsing a value";

struct NumberToken {
    std::string_view text;
    /// Without fraction or exponent.
    bool is_integer;
};

/// The tokens of a JSON text in UTF-8, and the position reached in it. The text must outlive the scanner.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    /// Passes white space and shows the next byte without reading it.
    std::optional<char> peek() {
        for (; position_ < text_.size(); ++position_) {
            const char c = text_[position_];
            if (c > ' ' || (c != ' ' && c != '\n' && c != '\t' && c != '\r')) return c;
        }
        return std::nullopt;
    }

    /// Reads the next byte after white space, if it is this one.
    bool take(char c) {
        if (peek() != c) return false;
        ++position_;
        return true;
    }

    // Each of these reads the token whose first byte `peek` has just shown.
    Read<> literal(std::string_view spelling);
    Read<NumberToken> number();
    /// The unescaped content, valid until the next string is read.
    Read<std::string_view> string();

    [[gnu::cold]] Failure<Error> fail(std::string_view message) const;

    /// Counts the next byte, which is the one at fault, as read.
    [[gnu::cold]] Failure<Error> refuse_next(std::string_view message);

private:
    bool at_end() const { return position_ == text_.size(); }
    bool take_one_of(std::string_view bytes);
    Read<> digits();
    Read<std::string_view> plain_run();
    Read<> unescape();
    Read<> unescape_hex();
    Read<char16_t> hex_digits();

    std::string_view text_;
    std::size_t position_ = 0;
    std::string unescaped_;
};

}  // namespace dravik::json
