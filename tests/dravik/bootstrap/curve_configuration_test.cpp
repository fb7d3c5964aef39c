/*
 * Checks which combinations of component curves and quotes validate_composite accepts, and which
 * refusal it gives to the others. No curve is built here.
 */
#include "dravik/bootstrap/curve_configuration.hpp"

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

TEST(CurveConfiguration, ACompositeNeedsTwoOtherCurvesAndNoQuotes) {
    const MarketIndex own = MarketIndex::other("Funding");
    const MarketIndex spread = MarketIndex::other("Spread");
    const MarketIndex base = MarketIndex::SOFR;
    EXPECT_TRUE(CurveConfiguration::composite(own, base, spread).validate_composite());
    // A curve with quotes and no components is not a composite, so it passes as well.
    EXPECT_TRUE((CurveConfiguration{.market_index = own, .quotes = {"a"}}.validate_composite()));

    // Two rows break several rules at once and so fix the order of the checks: a missing component
    // is reported before supplied quotes, and supplied quotes before a reference to itself.
    const std::pair<CurveConfiguration, std::string> refusals[]{
        {{.market_index = own, .base_index = base}, "Composite curves require both base_index and spread_index"},
        {{.market_index = own, .spread_index = own, .quotes = {"a"}},
         "Composite curves require both base_index and spread_index"},
        {{.market_index = own, .base_index = own, .spread_index = spread, .quotes = {"a"}},
         "Composite curves cannot supply quote identifiers"},
        {CurveConfiguration::composite(own, own, spread),
         "Circular dependency: composite curve Funding references itself"},
        {CurveConfiguration::composite(own, base, own),
         "Circular dependency: composite curve Funding references itself"},
    };
    for (const auto& [configuration, message] : refusals)
        EXPECT_EQ(error_of(configuration.validate_composite()), "Invalid value error: " + message);
}

}  // namespace
}  // namespace dravik
