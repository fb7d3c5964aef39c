/*
 * Checks number formatting, number parsing and trimming at the points where their behaviour
 * changes. The formatting table sets three written forms of the same double side by side, and the
 * parsing cases separate text that is refused from text that is read but lies outside the range of
 * the type.
 */
#include "dravik/core/text.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "dravik/core/number_text.hpp"

namespace dravik {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(NumberText, EachFormSwitchesToAnExponentAtItsOwnBounds) {
    // The plain form keeps to digits throughout, while the other two mark whole numbers with .0.
    // At 1e-5 the diagnostic form already has an exponent and JSON does not; at 1e16 both do, but
    // JSON writes the plus sign.
    const struct {
        double value;
        std::string plain, diagnostic, json;
    } cases[]{
        {0.0, "0", "0.0", "0.0"},
        {-0.0, "-0", "-0.0", "-0.0"},
        {100.0, "100", "100.0", "100.0"},
        {-123456.789, "-123456.789", "-123456.789", "-123456.789"},
        {1e-4, "0.0001", "0.0001", "0.0001"},
        {1e-5, "0.00001", "1e-5", "0.00001"},
        {1.5e-7, "0.00000015", "1.5e-7", "1.5e-7"},
        {1e15, "1000000000000000", "1000000000000000.0", "1000000000000000.0"},
        {1e16, "10000000000000000", "1e16", "1e+16"},
        {1.234e25, "12340000000000000000000000", "1.234e25", "1.234e+25"},
        {-infinity, "-inf", "-inf", "null"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN", "NaN", "null"},
    };
    for (const auto& [value, plain, diagnostic, json] : cases) {
        std::string written;
        append_json_number(written, value);
        EXPECT_EQ(plain_text(value), plain);
        EXPECT_EQ(diagnostic_text(value), diagnostic);
        EXPECT_EQ(written, json);
    }
}

TEST(Text, NumbersAreReadWholeOrNotAtAll) {
    EXPECT_EQ(parse_double("+.5"), 0.5);
    // Doubles out of range still parse: too large gives infinity, too small gives zero. Integers
    // out of range give nothing, as 2147483648 does below, one above the largest int32.
    EXPECT_EQ(parse_double("-1e999"), -infinity);
    EXPECT_EQ(parse_double("1000e-999"), 0.0);
    EXPECT_EQ(parse_double("5e-324"), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(parse_double("Infinity"), infinity);
    for (const auto* text : {"", "+", "+-1", " 1", "1 ", "1,5", "0x10", "1e", "nan(1)"})
        EXPECT_EQ(parse_double(text), std::nullopt) << text;

    EXPECT_EQ(parse_integer<std::int32_t>("+7"), 7);
    EXPECT_EQ(parse_integer<std::int32_t>("2147483648"), std::nullopt);
    EXPECT_EQ(parse_integer<std::uint64_t>("-1"), std::nullopt);
}

TEST(Text, TrimmingTakesUnicodeWhiteSpaceAndKeepsOtherCharacters) {
    EXPECT_EQ(trim("\u00A0\t a b\u3000\n"), "a b");
    // U+00E0 is C3 A0 in UTF-8. Its last byte equals the code of the no-break space, so trimming
    // byte by byte would cut the character in half.
    EXPECT_EQ(trim("\u00E0"), "\u00E0");
    EXPECT_EQ(trim("  "), "");
}

}  // namespace
}  // namespace dravik
