#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Operations on UTF-8 text. Case always means ASCII case, and nothing depends on the locale.
namespace dravik {

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

/// Whether the byte continues a character that an earlier byte began.
constexpr bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

constexpr char to_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char to_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (to_lower(a[i]) != to_lower(b[i])) return false;
    return true;
}

std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

/// Without leading or trailing white space, Unicode's included (a no-break space, for one).
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
std::string_view trim(std::string_view text);

/// What stands between the two, when the text begins with one and ends with the other.
constexpr std::optional<std::string_view> enclosed(std::string_view text, std::string_view opening,
                                                   std::string_view closing) {
    if (!text.starts_with(opening)) return std::nullopt;
    text.remove_prefix(opening.size());
    if (!text.ends_with(closing)) return std::nullopt;
    text.remove_suffix(closing.size());
    return text;
}

/// Every field, empty ones too: n separators give n + 1 fields.
std::vector<std::string_view> split(std::string_view text, char separator);

template <class Texts>
std::string join(const Texts& texts, std::string_view separator) {
    std::string joined;
    std::string_view before;
    for (const auto& text : texts) {
        joined.append(before).append(text);
        before = separator;
    }
    return joined;
}

/// The whole text as a number, with an optional sign and no white space. "inf", "infinity" and "nan" are read in any
/// case; a magnitude beyond a double's range reads as an infinity or a zero.
std::optional<double> parse_double(std::string_view text);

/// The whole text as a decimal integer within the type's range, with an optional sign and no white space.
/// Exists for the 32-bit and 64-bit integers.
template <class Integer>
std::optional<Integer> parse_integer(std::string_view text);

}  // namespace dravik
