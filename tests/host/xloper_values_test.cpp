#include "host/hosting/xloper_values.hpp"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace dravik::host {
namespace {

// A lone surrogate, written as WTF-8 writes it, is the one way to hand the add-in a text that no UTF-8 can hold.
TEST(XloperValues, PassATextsUnitsAndItsLoneSurrogatesAsTheyAre) {
    for (const auto& [text, units] : {std::pair<std::string, std::u16string>("a\xED\xA0\x80z", u"a\xD800z"),
                                      {"\xED\xB0\x80", u"\xDC00"},
                                      {"\xED\xBF\xBF\xED\xA0\x80", u"\xDFFF\xD800"},
                                      {"\xED\x9F\xBF", u"\xD7FF"},
                                      {"\xC3\xA9\xED\xA0\x80\xF0\x9F\x98\x80", u"\u00E9\xD800\U0001F600"},
                                      {"\xED", u"\uFFFD"},
                                      {"", u""}}) {
        OwnedXloper xloper{Operand(Value(text))};
        const char16_t* const given = xloper.get().val.str;
        EXPECT_EQ(std::u16string(given + 1, given + 1 + given[0]), units) << text;
    }
}

}  // namespace
}  // namespace dravik::host
