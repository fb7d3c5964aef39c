/*
 * Converts text between UTF-8 and UTF-16 by cutting one character at a time off the front of a
 * view until it is empty. The conversions first take the leading ASCII in bulk, then let
 * take_character decode the rest, and malformed input becomes U+FFFD instead of stopping the work.
 * to_utf16 goes through its text twice, once to size the string and once to fill it, so both
 * passes must decode alike.
 */
#include "dravik/core/utf16.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "dravik/core/text.hpp"

namespace dravik {
namespace {

constexpr char32_t replacement = 0xFFFD;
constexpr char32_t first_paired = 0x10000;
constexpr char32_t last_character = 0x10FFFF;
constexpr char32_t high_surrogates = 0xD800;
constexpr char32_t low_surrogates = 0xDC00;

/// The first character that UTF-8 writes with 0, 1, 2 and 3 continuation bytes, and the marks of its leading byte.
constexpr std::array<char32_t, 4> first_with_continuations{0, 0x80, 0x800, first_paired};
constexpr std::array<char32_t, 4> leading_marks{0, 0xC0, 0xE0, 0xF0};

constexpr bool is_surrogate(char32_t c) {
    // Clearing the low eleven bits leaves 0xD800 for the whole range 0xD800 to 0xDFFF, high and
    // low surrogates alike.
    return (c & ~0x7FFu) == high_surrogates;
}

/// Removes the ASCII that the text begins with, which needs no decoding. Dates, handles and formulas are all of it.
template <class Unit>
std::basic_string_view<Unit> take_ascii(std::basic_string_view<Unit>& text) {
    constexpr std::size_t units_in_word = sizeof(std::uint64_t) / sizeof(Unit);
    constexpr std::uint64_t beyond_ascii = sizeof(Unit) == 1 ? 0x8080808080808080 : 0xFF80FF80FF80FF80;
    std::size_t length = 0;
    for (std::uint64_t word; length + units_in_word <= text.size(); length += units_in_word) {
        std::memcpy(&word, text.data() + length, sizeof word);
        // The mask is the same for every unit, so byte order does not matter. The word that ends
        // this loop may still begin with ASCII, which the next loop counts unit by unit, as it
        // does a tail shorter than a word.
        if (word & beyond_ascii) break;
    }
    while (length < text.size() && (text[length] & ~0x7F) == 0)
        ++length;
    const auto ascii = text.substr(0, length);
    text.remove_prefix(length);
    return ascii;
}

/// Removes the first character of a text that is not empty. An unpaired surrogate is answered as it is.
char32_t take_character(std::u16string_view& text) {
    const char32_t first = text.front();
    text.remove_prefix(1);
    if ((first & ~0x3FFu) != high_surrogates || text.empty() || (text.front() & ~0x3FFu) != low_surrogates)
        return first;
    const char32_t second = text.front();
    text.remove_prefix(1);
    // 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return first_paired + ((first - high_surrogates) << 10) + (second - low_surrogates);
}

char32_t take_character(std::string_view& text) {
    const char32_t lead = static_cast<unsigned char>(text.front());
    text.remove_prefix(1);
    if (lead < 0x80) return lead;
    if (lead < 0xC0) return replacement;
    const std::size_t continuations = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t c = lead - leading_marks[continuations];
    for (std::size_t i = 0; i < continuations; ++i) {
        // The byte that breaks a sequence stays in the text and starts the next character: E2 82
        // 41 gives one U+FFFD and then the letter A.
        if (text.empty() || !is_continuation_byte(text.front())) return replacement;
        c = c << 6 | (text.front() & 0x3F);
        text.remove_prefix(1);
    }
    // The lower bound refuses overlong forms such as C0 80. Leading bytes from F8 up need no check
    // of their own, because they decode to 0x200000 or more.
    return c < first_with_continuations[continuations] || c > last_character || is_surrogate(c) ? replacement : c;
}

void append_character(std::string& out, char32_t c) {
    std::size_t continuations = 3;
    while (c < first_with_continuations[continuations])
        --continuations;
    // 0x20AC takes two continuation bytes: E0 | 2 gives E2, then the loop adds 82 and AC.
    out += static_cast<char>(leading_marks[continuations] | c >> 6 * continuations);
    while (continuations-- > 0)
        out += static_cast<char>(0x80 | (c >> 6 * continuations & 0x3F));
}

}  // namespace

std::string to_utf8(std::u16string_view text) {
    const std::u16string_view ascii = take_ascii(text);
    std::string out(ascii.begin(), ascii.end());
    while (!text.empty()) {
        const char32_t c = take_character(text);
        append_character(out, is_surrogate(c) ? replacement : c);
    }
    return out;
}

std::u16string to_utf16(std::string_view text) {
    std::u16string out(utf16_length(text), u'\0');
    // Nothing bounds the writing, so the string must already have exactly the length that
    // utf16_length counted.
    write_utf16(text, out.data());
    return out;
}

std::size_t utf16_length(std::string_view text) {
    std::size_t length = take_ascii(text).size();
    while (!text.empty())
        length += take_character(text) < first_paired ? 1 : 2;
    return length;
}

void write_utf16(std::string_view text, char16_t* out) {
    out = std::ranges::copy(take_ascii(text), out).out;
    while (!text.empty()) {
        const char32_t c = take_character(text);
        // 0x1F600 becomes 0xD83D 0xDE00. The low half needs no subtraction, as the low ten bits of
        // 0x10000 are zero.
        if (c < first_paired) {
            *out++ = static_cast<char16_t>(c);
        } else {
            *out++ = static_cast<char16_t>(high_surrogates + ((c - first_paired) >> 10));
            *out++ = static_cast<char16_t>(low_surrogates + (c & 0x3FF));
        }
    }
}

// A pair decodes to 0x10000 or above, so a surrogate that comes out of take_character stood alone.
bool is_valid_utf16(std::u16string_view text) {
    while (!text.empty())
        if (is_surrogate(take_character(text))) return false;
    return true;
}

}  // namespace dravik
