/*
 * Checks how text such as "1Y6M" becomes a single Period, what is said of text that does not, and
 * how names of frequencies lead to tenors.
 */
#include "dravik/time/period.hpp"

#include <gtest/gtest.h>

#include "dravik/time/frequency.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

TEST(Period, GroupsAddUpInTheSmallerUnit) {
    // A sign stands at the front and holds for all groups, so "-1Y6M" is -(12 + 6) months. The
    // lowest 32-bit length must parse although its magnitude without the sign does not fit.
    const std::pair<const char*, const char*> cases[]{
        {"2Y", "2Y"},   {"+3M", "3M"},  {"1Y6M", "18M"},   {"6M1Y", "18M"},
        {"1W2D", "9D"}, {"0D1Y", "1Y"}, {"-1Y6M", "-18M"}, {"-2147483648D", "-2147483648D"},
    };
    for (const auto& [text, sum] : cases)
        EXPECT_EQ(to_string(must(Period::parse(text))), sum);
}

TEST(Period, BadTextSaysWhatIsWrong) {
    // The sum is formed in more than 32 bits before its range is checked: 357913942 * 12 + 1 is
    // 4294967305, which would wrap to a plausible 9. Years and days do not add up, even when the
    // days after a year are zero, although "0D1Y" above is accepted. A character outside ASCII is
    // reported whole, not as its first byte.
    const std::pair<const char*, std::string> cases[]{
        {"", "Missing period unit"},
        {"-", "Missing period unit"},
        {"1Y2", "Missing period unit"},
        {"Y", "Missing period length"},
        {"1Y-6M", "Missing period length"},
        {"3m", "Invalid time unit (m)"},
        {"3 M", "Invalid time unit ( )"},
        {"3€M", "Invalid time unit (€)"},
        {"-99999999999M", "Invalid period length (-99999999999)"},
        {"357913942Y1M", "Invalid period length (4294967305)"},
        {"1Y0D",
         "impossible addition between Period { length: 1, units: Years } and Period { length: 0, units: Days }"},
    };
    for (const auto& [text, reason] : cases)
        EXPECT_EQ(error_of(Period::parse(text)), "Period operation error: " + reason);
}

TEST(Frequency, EveryOneButOtherFrequencyHasATenor) {
    // Either step can fail, and the wording tells which: "otherfrequency" is recognised and comes
    // back as OtherFrequency from tenor_of, while "annually" is echoed as typed because no such
    // name exists.
    const auto tenor = [](std::string_view name) { return parse_frequency(name).and_then(tenor_of); };
    EXPECT_EQ(must(tenor("everyfourthmonth")), months(4));
    EXPECT_EQ(must(tenor("BIWEEKLY")), weeks(2));
    EXPECT_EQ(must(tenor("Once")), years(0));
    EXPECT_EQ(error_of(tenor("otherfrequency")), "Invalid value error: Invalid frequency: OtherFrequency");
    EXPECT_EQ(error_of(tenor("annually")), "Invalid value error: Invalid frequency: annually");
}

}  // namespace
}  // namespace dravik
