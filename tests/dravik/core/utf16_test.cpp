/*
 * Checks the conversions between UTF-8 and UTF-16 on well-formed text, on ASCII runs of different
 * lengths and on malformed input, which is replaced by U+FFFD instead of failing.
 */
#include "dravik/core/utf16.hpp"

#include <gtest/gtest.h>

namespace dravik {
namespace {

TEST(Utf16, ConvertsCharactersOfEveryLengthBothWays) {
    // The characters sit around the points where the UTF-8 length changes, such as U+07FF with two
    // bytes and U+0800 with three. The three above U+FFFF take two UTF-16 units each, so the wide
    // length is 8 + 3 * 2 = 14.
    const std::string narrow = "a\u007F\u00A3\u07FF\u0800\u20AC\uFFFF\U00010000\U0001F4C8\U0010FFFFz";
    const std::u16string wide = u"a\u007F\u00A3\u07FF\u0800\u20AC\uFFFF\U00010000\U0001F4C8\U0010FFFFz";
    EXPECT_EQ(to_utf8(wide), narrow);
    EXPECT_TRUE(to_utf16(narrow) == wide);
    EXPECT_EQ(utf16_length(narrow), wide.size());
    EXPECT_TRUE(is_valid_utf16(wide));
}

TEST(Utf16, FindsWhereTheAsciiEnds) {
    // Moves the first character beyond ASCII through positions 0 to 17, which covers loops that
    // take 8 or 16 units at a time. The low byte of U+0100 is zero, so a check of low bytes alone
    // would miss it.
    for (std::size_t length = 0; length <= 17; ++length) {
        const std::string narrow = std::string(length, 'a') + "\u0100" + std::string(8, 'z');
        const std::u16string wide = std::u16string(length, u'a') + u"\u0100" + std::u16string(8, u'z');
        EXPECT_EQ(to_utf8(wide), narrow);
        EXPECT_TRUE(to_utf16(narrow) == wide) << length;
    }
}

TEST(Utf16, ReplacesWhatIsMalformed) {
    for (const char16_t unpaired : {u'\xD83D', u'\xDCC8'}) {
        EXPECT_EQ(to_utf8(std::u16string{unpaired, u'a', unpaired}), "\uFFFDa\uFFFD");
        EXPECT_FALSE(is_valid_utf16(std::u16string{unpaired}));
    }
    // A stray continuation, a cut character, an overlong form, a surrogate, and a character beyond Unicode.
    for (const std::string malformed : {"\x80", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF7\xBF\xBF\xBF"})
        EXPECT_TRUE(to_utf16(malformed + "z" + malformed) == u"\uFFFDz\uFFFD");
}

}  // namespace
}  // namespace dravik
