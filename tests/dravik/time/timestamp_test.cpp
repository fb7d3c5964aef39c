/*
 * Checks that Timestamp reads a date, time and offset, turns them into UTC, keeps leap seconds in
 * order and names the fault in bad text.
 */
#include "dravik/time/timestamp.hpp"

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

TEST(Timestamp, IsNormalisedToUtcWithTheShortestFraction) {
    // The fraction is written with none, three, six or nine digits, whichever is the fewest that
    // hold it, and a tenth digit is cut off, not rounded. The offset is subtracted, so 23:59:59 at
    // -23:59 falls on the next day. Second 60 survives the conversion: 08:59:60.5 at +09:00 is
    // 23:59:60.500 the day before.
    const std::pair<const char*, const char*> cases[]{
        {"2024-01-02 02:04:05z", "2024-01-02T02:04:05+00:00"},
        {"2024-01-02T03:04:05.12+01:00", "2024-01-02T02:04:05.120+00:00"},
        {"2024-03-01t01:30:00.000001+02:00", "2024-02-29T23:30:00.000001+00:00"},
        {"2024-12-31T23:59:59.1234567899-23:59", "2025-01-01T23:58:59.123456789+00:00"},
        {"2017-01-01T08:59:60.5+09:00", "2016-12-31T23:59:60.500+00:00"},
    };
    for (const auto& [text, utc] : cases)
        EXPECT_EQ(to_string(must(Timestamp::parse(text))), utc);
}

// Were the leap second stored as the following midnight, the second comparison would fail.
TEST(Timestamp, ALeapSecondSortsBetweenItsNeighbours) {
    const Timestamp leap = must(Timestamp::parse("2016-12-31T23:59:60Z"));
    EXPECT_LT(must(Timestamp::parse("2016-12-31T23:59:59.999999999Z")), leap);
    EXPECT_LT(leap, must(Timestamp::parse("2017-01-01T00:00:00Z")));
}

TEST(Timestamp, BadTextSaysWhatIsWrong) {
    // An offset is required, with minutes and a colon: "+01" ends too early and "+0100" has a
    // wrong character. A month needs two digits here, though Date::parse accepts one. Hour 24 is
    // refused both as a time and as an offset.
    const std::pair<std::string, std::vector<std::string>> cases[]{
        {"premature end of input",
         {"nonsense", "2024-01-02T03:04:05", "2024-01-02T03:04:05.", "2024-01-02T03:04:05+01"}},
        {"input contains invalid characters",
         {"2024-1-02T03:04:05.0Z", "2024-01-02_03:04:05Z", "2024-01-02T03:04:05+0100"}},
        {"input is out of range", {"2024-02-30T03:04:05Z", "2024-01-02T24:00:00Z", "2024-01-02T03:04:05+24:00"}},
        {"trailing input", {"2024-01-02T03:04:05Z "}},
    };
    for (const auto& [reason, texts] : cases)
        for (const auto& text : texts)
            EXPECT_EQ(error_of(Timestamp::parse(text)), "Date parsing error: " + reason) << text;
}

}  // namespace
}  // namespace dravik
