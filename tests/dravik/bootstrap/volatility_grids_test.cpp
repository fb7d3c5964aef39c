/*
 * Checks how volatility surfaces are built from caplet quotes and cubes from swaption quotes. The
 * helpers write identifiers, store the rows on a fresh sheet and pass the same identifiers to the
 * builder as its configuration; no curve is built. The tests then read interpolated volatilities
 * or compare the full error text.
 */
#include "dravik/bootstrap/volatility_grids.hpp"

#include <gtest/gtest.h>

#include "tests/dravik/bootstrap/quote_sheet.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

// The strike is pasted in as text and carries its own kind, as in "Relative_0.01", "Absolute_0.05"
// or plain "Atm".
std::string caplet(std::string_view expiry, std::string_view strike) {
    return formatted("CapletFloorlet_USD_SOFR_3M_{}_{}_Straddle_Normal", expiry, strike);
}

std::string swaption(std::string_view expiry, std::string_view tenor) {
    return formatted("Swaption_USD_SOFR_{}_{}_Atm_Normal", expiry, tenor);
}

Result<VolatilitySurfaceElement> surface_of(const QuoteRows& rows, QuoteLevel side = QuoteLevel::Mid) {
    QuoteSheet sheet;
    const VolatilitySurfaceConfiguration configuration{
        {.market_index = MarketIndex::SOFR, .quotes = sheet.add_quotes(rows)}};
    return build_volatility_surface(configuration, sheet.quotes, side);
}

Result<VolatilityCubeElement> cube_of(const QuoteRows& rows) {
    QuoteSheet sheet;
    const VolatilityCubeConfiguration configuration{
        {.market_index = MarketIndex::SOFR, .quotes = sheet.add_quotes(rows)}};
    return build_volatility_cube(configuration, sheet.quotes, QuoteLevel::Mid);
}

TEST(VolatilityGrids, ASurfaceKnowsWhetherItsKeysAreStrikesOrOffsets) {
    const auto by_offset = must(surface_of({{caplet("1Y", "Relative_0.01"), 0.012}, {caplet("1Y", "Atm"), 0.01}}));
    // Strike 0.045 less forward 0.04 is an offset of 0.005, halfway between Atm at 0.01 and the
    // 0.01 offset at 0.012.
    EXPECT_NEAR(must(by_offset.surface->volatility_at_strike({years(1)}, 0.045, 0.04)), 0.011, 1e-15);
    const auto by_strike =
        must(surface_of({{caplet("1Y", "Absolute_0.05"), 0.012}, {caplet("1Y", "Absolute_0.04"), 0.01}}));
    // Here 0.045 is itself halfway between the two strikes, and the forward of 0.01 must have no
    // effect.
    EXPECT_NEAR(must(by_strike.surface->volatility_at_strike({years(1)}, 0.045, 0.01)), 0.011, 1e-15);
}

TEST(VolatilityGrids, ACubeListsItsQuotesInNodeOrder) {
    const auto cube =
        must(cube_of({{swaption("1Y", "6M"), 0.01}, {swaption("1Y", "10Y"), 0.02}, {swaption("1Y", "2Y"), 0.012}}))
            .cube;
    // Six years is halfway between the 2Y and 10Y tenors, so the result is the mean of 0.012 and
    // 0.02. The 6M quote plays no part.
    EXPECT_NEAR(must(cube->volatility({years(1), years(6)}, 0.0)), 0.016, 1e-15);
    // The expected order is 2Y, 6M, 10Y, which is neither the order of the rows nor that of the
    // tenors' lengths.
    EXPECT_EQ(std::vector(cube->quote_identifiers().begin(), cube->quote_identifiers().end()),
              (std::vector{swaption("1Y", "2Y"), swaption("1Y", "6M"), swaption("1Y", "10Y")}));
}

TEST(VolatilityGrids, NameTheQuoteThatMakesNoNode) {
    const std::string node = ": require positive periods, a finite key, and finite non-negative volatility";
    // Each row breaks one rule. An FX forward has no market index, hence "None" in its message. In
    // the last row 52W counts as the same expiry as 1Y and an offset of -0 as at the money, and
    // the error names the later quote.
    const std::vector<std::pair<QuoteRows, std::string>> surfaces{
        {{}, "Volatility surface for SOFR requires at least one quote"},
        {{{"EquityCall_USD_ACME_1Y_Absolute_9", 0.2}},
         "Quote EquityCall_USD_ACME_1Y_Absolute_9 belongs to Some(Equity(\"ACME\")), expected surface index SOFR"},
        {{{"FxForward_EURUSD_1Y_AnchorForwardPoints", 0.2}},
         "Quote FxForward_EURUSD_1Y_AnchorForwardPoints belongs to None, expected surface index SOFR"},
        {{{"OIS_USD_SOFR_1Y", 0.2}}, "Quote OIS_USD_SOFR_1Y missing option_expiry"},
        {{{caplet("1Y", "Atm"), -1e-4}}, "Invalid volatility surface node " + caplet("1Y", "Atm") + node},
        {{{caplet("0D", "Atm"), 0.01}}, "Invalid volatility surface node " + caplet("0D", "Atm") + node},
        {{{caplet("1Y", "Atm"), 0.01}, {caplet("52W", "Relative_-0"), 0.01}},
         "Duplicate volatility surface coordinates for quote " + caplet("52W", "Relative_-0")},
    };
    for (const auto& [rows, message] : surfaces)
        EXPECT_EQ(error_of(surface_of(rows)), "building volatility surface SOFR: Invalid value error: " + message);

    // A caplet has an expiry but no tenor, so it cannot be placed in a cube. Tenors of 10Y and
    // 120M are the same coordinate.
    const std::vector<std::pair<QuoteRows, std::string>> cubes{
        {{{caplet("1Y", "Atm"), 0.01}}, "Quote " + caplet("1Y", "Atm") + " missing tenor"},
        {{{swaption("1Y", "0Y"), 0.01}}, "Invalid volatility cube node " + swaption("1Y", "0Y") + node},
        {{{swaption("1Y", "10Y"), 0.01}, {swaption("1Y", "120M"), 0.01}},
         "Duplicate volatility cube coordinates for quote " + swaption("1Y", "120M")},
    };
    for (const auto& [rows, message] : cubes)
        EXPECT_EQ(error_of(cube_of(rows)), "building volatility cube SOFR: Invalid value error: " + message);

    // The sheet stores mids only, so asking for bids fails while the quote is being read, before
    // any node is checked.
    EXPECT_EQ(error_of(surface_of({{caplet("1Y", "Atm"), 0.01}}, QuoteLevel::Bid)),
              "building volatility surface SOFR: reading Bid volatility quote '" + caplet("1Y", "Atm") +
                  "': Not found error: No bid quote available");
}

}  // namespace
}  // namespace dravik
