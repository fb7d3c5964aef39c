/*
 * Changes case, trims, splits and parses text without regard to the locale. Trimming and splitting
 * return views into the caller's text, which must outlive them. The parsers rest on
 * `std::from_chars` and accept a number only if it takes up the whole text.
 */
#include "dravik/core/text.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace dravik {
namespace {

// Each entry is the complete UTF-8 encoding of one character, and no entry begins or ends another,
// so the order of the search does not matter.
constexpr std::string_view white_space[]{
    " ",      "\t",     "\n",     "\v",     "\f",     "\r",     "\u0085", "\u00A0", "\u1680",
    "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
    "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

// Lets trimming skip the table search for common text. Bytes of multi-byte characters fail the
// test whether `char` is signed or not.
constexpr bool is_visible_ascii(char c) {
    return c > ' ' && c <= '~';
}

/// from_chars takes a minus sign but no plus sign.
std::string_view without_plus_sign(std::string_view text) {
    // "+-5" keeps its plus and is then refused. Without it, -5 would be read.
    return text.starts_with('+') && !text.starts_with("+-") ? text.substr(1) : text;
}

/// Whether a well-formed number outside a double's range is too large, rather than too small.
bool overflows(std::string_view number) {
    const std::string_view mantissa(number.begin(), std::ranges::find_first_of(number, std::string_view("eE")));
    const auto point = static_cast<double>(std::min(mantissa.find('.'), mantissa.size()));
    // Counts the places from the first nonzero digit to the point: 1 for "1", -3 for "0.001". A
    // minus sign shifts both positions and cancels out. The number must have a nonzero digit,
    // which one outside the range does.
    const double magnitude = point - static_cast<double>(mantissa.find_first_of("123456789"));
    if (mantissa.size() == number.size()) return magnitude > 0;
    // The exponent is read as a double because it may have more digits than an integer holds.
    // "1e400" gives 1 + 400, too large; "0.001e-400" gives -3 - 400, too small.
    return magnitude + parse_double(number.substr(mantissa.size() + 1)).value_or(0.0) > 0;
}

}  // namespace

std::string to_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = to_lower(c);
    return lower;
}

std::string to_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = to_upper(c);
    return upper;
}

std::string_view trim_start(std::string_view text) {
    while (!text.empty() && !is_visible_ascii(text.front())) {
        const auto space = std::ranges::find_if(white_space, [&](auto s) { return text.starts_with(s); });
        // The byte is not visible ASCII but starts no white space either, as with an accented
        // letter or a control character.
        if (space == std::end(white_space)) break;
        text.remove_prefix(space->size());
    }
    return text;
}

std::string_view trim_end(std::string_view text) {
    // Matching from the end cannot cut a character of valid UTF-8 in two, since every entry starts
    // with the first byte of a character.
    while (!text.empty() && !is_visible_ascii(text.back())) {
        const auto space = std::ranges::find_if(white_space, [&](auto s) { return text.ends_with(s); });
        if (space == std::end(white_space)) break;
        text.remove_suffix(space->size());
    }
    return text;
}

std::string_view trim(std::string_view text) {
    return trim_end(trim_start(text));
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    fields.reserve(static_cast<std::size_t>(std::ranges::count(text, separator)) + 1);
    for (auto end = text.find(separator); end != text.npos; end = text.find(separator)) {
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // What follows the last separator, possibly nothing: "a," gives "a" and "", and an empty text
    // gives one empty field.
    fields.push_back(text);
    return fields;
}

std::optional<double> parse_double(std::string_view text) {
    text = without_plus_sign(text);
    // An empty text must be caught here: `from_chars` would stop at its end, which the next check
    // takes for success, and 0 would be returned.
    if (text.empty() || text.ends_with(')')) return std::nullopt;  // from_chars would take "nan(1)"
    double value = 0.0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Also refuses text that is no number, since `from_chars` then stops at the start.
    if (stop != text.data() + text.size()) return std::nullopt;
    if (error != std::errc::result_out_of_range) return value;
    // `from_chars` leaves `value` untouched when out of range, so the infinity or zero and its
    // sign are made here: "-1e400" gives minus infinity.
    const double magnitude = overflows(text) ? std::numeric_limits<double>::infinity() : 0.0;
    return text.starts_with('-') ? -magnitude : magnitude;
}

template <class Integer>
std::optional<Integer> parse_integer(std::string_view text) {
    text = without_plus_sign(text);
    Integer value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both checks are needed: the error covers empty and out-of-range text, the position covers
    // leftovers as in "12a". A minus sign is an error for the unsigned types.
    if (error != std::errc{} || stop != text.data() + text.size()) return std::nullopt;
    return value;
}

// The template is defined only in this source file, so another integer type needs its own line
// here or calls to it will not link.
template std::optional<std::int32_t> parse_integer(std::string_view);
template std::optional<std::int64_t> parse_integer(std::string_view);
template std::optional<std::uint32_t> parse_integer(std::string_view);
template std::optional<std::uint64_t> parse_integer(std::string_view);

}  // namespace dravik
