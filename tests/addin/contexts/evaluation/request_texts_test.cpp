/*
 * Checks how request texts become request items, one by one through parse_request and as a list
 * through parse_requests.
 */
#include "addin/contexts/evaluation/request_texts.hpp"

#include <cstdint>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using Texts = std::vector<std::string>;

TEST(RequestTexts, IgnoreCaseUnderscoresAndSurroundingSpace) {
    // Underscores are dropped even within a number, so 1_0 is leg 10. An index may have a plus
    // sign and reach the largest 64-bit value.
    const std::pair<const char*, RequestItem> cases[] = {
        {" value\t", Measure::Value},
        {"Yield_To_Maturity", Measure::YieldToMaturity},
        {"Z_SPREAD", Measure::ZSpread},
        {"oas", Measure::OAS},
        {"FairRate( +2 )", RequestItem::fair_rate(2)},
        {"Fair_Rate(1_0)", RequestItem::fair_rate(10)},
        {"FairRate(18446744073709551615)", RequestItem::fair_rate(std::numeric_limits<std::uint64_t>::max())},
    };
    for (const auto& [text, request] : cases)
        EXPECT_EQ(must(parse_request(text)), request) << text;
}

TEST(RequestTexts, QuoteAnUnknownRequestAsItWasTyped) {
    // Hyphens and inner spaces are not ignored, a minus sign is refused even on zero, and the last
    // index is one past the 64-bit maximum.
    for (const char* text : {"", " Z-Spread", "Fair Rate(1)", "FairRate", "FairRate()", "FairRate(+)", "FairRate(-0)",
                             "FairRate(1.5)", "FairRate(1)x", "FairRate(18446744073709551616)"})
        EXPECT_EQ(error_of(parse_request(text)),
                  formatted("unknown request '{}'; use FairRate(index) or VJ.REQUEST.FAIR.RATE(index)", text));
}

TEST(RequestTexts, MayRepeatAnyMeasureButTheFairRate) {
    EXPECT_EQ(must(parse_requests(Texts{"Value", "FairRate(1)", "Value"})),
              (std::vector<RequestItem>{Measure::Value, RequestItem::fair_rate(1), Measure::Value}));
    // Repeating the same index is refused as well, and before the unknown text that follows it.
    EXPECT_EQ(error_of(parse_requests(Texts{"FairRate(0)", "Value", "FairRate(0)", "nonsense"})),
              "request one fair-rate target per evaluation");
    EXPECT_EQ(error_of(parse_requests({})), "at least one request is required");
}

}  // namespace
}  // namespace dravik::addin
