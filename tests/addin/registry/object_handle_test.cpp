/*
 * Checks that a handle survives being written and parsed back, that malformed texts are refused
 * with a message quoting them, and that names are trimmed and limited in length.
 */
#include "addin/registry/object_handle.hpp"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

std::string repeated(std::string_view text, int times) {
    std::string all;
    while (times-- > 0)
        all += text;
    return all;
}

TEST(ObjectHandle, ReadsWhatIsWritten) {
    // The id 3 puts w3~ before the name, so a name that itself starts with w3~ gives w3~w3~ctx;
    // name_in_key takes off just the first.
    const std::string text = format_handle(object_key(3, "PricingContext", "w3~ctx"), 7);
    EXPECT_EQ(text, "VJObject:PricingContext:w3~w3~ctx:7");
    const ObjectHandle handle = must(ObjectHandle::parse(text));
    EXPECT_EQ(handle.kind, "PricingContext");
    EXPECT_EQ(handle.name, "w3~w3~ctx");
    EXPECT_EQ(handle.revision, 7U);
    EXPECT_EQ(name_in_key(3, handle.key), "w3~ctx");

    EXPECT_EQ(object_key(0, "Swap", "a"), "VJObject:Swap:a");
    EXPECT_EQ(must(ObjectHandle::parse("VJObject:Nonsense:a:+7")).revision, 7U);
    // The largest 64-bit number is still a revision; one more, ending in 616, is refused in the
    // next test.
    EXPECT_EQ(must(ObjectHandle::parse("VJObject:Swap:a:18446744073709551615")).revision, ~std::uint64_t{0});
}

TEST(ObjectHandle, RefusesMalformedTexts) {
    for (const std::string text :
         {"", "VJObject:", "VJObject:Swap:a", "VJObject:Swap:a:", "VJObject:Swap:a:0", "VJObject:Swap:a:-7",
          "VJObject:Swap:a:+", "VJObject:Swap:a:7a", "VJObject:Swap:a:7 ", "VJObject:Swap:a:18446744073709551616",
          "VJObject:Swap:a:b:7", "VJObject:Swap:a:1:7", "VJObject::a:7", "VJObject:Swap::7", "vjobject:Swap:a:7",
          " VJObject:Swap:a:7"})
        EXPECT_EQ(error_of(ObjectHandle::parse(text)),
                  "invalid object handle '" + text + "'; expected VJObject:<type>:<name>:<revision>");
}

TEST(ObjectName, IsTrimmedAndMeasuredInUtf16Units) {
    EXPECT_EQ(must(validate_object_name("\u00A0 my ctx\t")), "my ctx");
    // An é is one unit though two bytes, and a 😀 is a surrogate pair of two, so 64 of them reach
    // 128; the added a makes 129.
    for (const std::string& name : {repeated("a", 128), repeated("é", 128), repeated("😀", 64)}) {
        EXPECT_TRUE(validate_object_name(name));
        EXPECT_FALSE(validate_object_name(name + "a"));
    }
    EXPECT_FALSE(validate_object_name("  "));
    EXPECT_EQ(error_of(validate_object_name(" a:b ")),
              "invalid object name 'a:b'; names must be non-empty, at most 128 UTF-16 units, and cannot contain ':'");
}

}  // namespace
}  // namespace dravik::addin
