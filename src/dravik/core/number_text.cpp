/*
 * Writes a double with its shortest digits, in one of three styles. `append_finite` takes digits
 * and exponent from the scientific form and sets the point itself, or keeps the exponent if it is
 * outside the range of the style. NaN and infinities must be dealt with by the callers before
 * that.
 */
#include "dravik/core/number_text.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace dravik {
namespace {

// Both bounds are inclusive decimal exponents. The suffix follows numbers without a fraction, and
// only in the form without an exponent.
struct Style {
    int min_plain_exponent;
    int max_plain_exponent;
    std::string_view whole_number_suffix;
    std::string_view positive_exponent_sign;
};

constexpr Style plain_style{std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), "", ""};
constexpr Style diagnostic_style{-4, 15, ".0", ""};
constexpr Style json_style{-5, 15, ".0", "+"};

void append_finite(std::string& out, double value, const Style& style) {
    // `signbit` also catches negative zero, which a comparison with 0 would miss: JSON gets -0.0.
    if (std::signbit(value)) out += '-';

    // Always the scientific form: the fixed one spells out a large double's exact digits, not its shortest.
    char buffer[32];
    // The longest result has 17 digits, a point and an exponent such as e-308, 23 bytes in all, so
    // the buffer is large enough.
    const char* const end = std::to_chars(buffer, std::end(buffer), std::abs(value), std::chars_format::scientific).ptr;
    const std::string_view scientific(buffer, end);
    const std::string_view mantissa = scientific.substr(0, scientific.find('e'));
    const char* const exponent_sign = buffer + mantissa.size() + 1;
    int exponent = 0;
    // `from_chars` refuses a plus sign, so that is stepped over, while a minus sign is left for it
    // to read.
    std::from_chars(*exponent_sign == '+' ? exponent_sign + 1 : exponent_sign, end, exponent);

    if (exponent < style.min_plain_exponent || exponent > style.max_plain_exponent) {
        out.append(mantissa).append("e").append(exponent > 0 ? style.positive_exponent_sign : "");
        // Going through the integer drops the padding of `to_chars`: e-07 becomes e-7.
        out += std::to_string(exponent);
        return;
    }

    const char first = mantissa.front();
    // The digits after the point, so "1.25" gives "25" and a lone "1" gives nothing.
    const std::string_view rest = mantissa.size() > 1 ? mantissa.substr(2) : "";
    if (exponent < 0) {
        // For 1.5e-03 the exponent is -3, which puts two zeros after "0." and gives 0.0015.
        out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(1, first).append(rest);
        return;
    }
    const auto whole = static_cast<std::size_t>(exponent);
    out += first;
    // With 1.25e+01 one digit of "25" belongs before the point, giving 12.5. With 1.2e+03 the
    // digit 2 is followed by two zeros and the suffix, giving 1200.0 in JSON.
    if (rest.size() > whole)
        out.append(rest.substr(0, whole)).append(".").append(rest.substr(whole));
    else
        out.append(rest).append(whole - rest.size(), '0').append(style.whole_number_suffix);
}

std::string text_in_style(double value, const Style& style) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    std::string text;
    append_finite(text, value, style);
    return text;
}

}  // namespace

std::string plain_text(double value) {
    return text_in_style(value, plain_style);
}

std::string diagnostic_text(double value) {
    return text_in_style(value, diagnostic_style);
}

void append_json_number(std::string& out, double value) {
    if (std::isfinite(value))
        append_finite(out, value, json_style);
    else
        out += "null";
}

}  // namespace dravik
