/*
 * Covers the text forms of a market index and its comparison rules. Parsing recognises standard
 * names and a few wrapped forms and otherwise keeps the text under the kind Other, so reading a
 * name has no failure path. Writing offers three separate texts, and the comparison test builds
 * its values twice to show that content decides.
 */
#include "dravik/indices/market_index.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "dravik/core/text.hpp"

namespace dravik {
namespace {

using enum Currency;

TEST(MarketIndex, ReadsStandardNamesInAnyCase) {
    for (const StandardIndex index : enum_values<StandardIndex>) {
        EXPECT_EQ(MarketIndex::parse(to_lower(to_string(index))), index);
        EXPECT_EQ(MarketIndex::parse(to_upper(to_string(index))), index);
    }
    EXPECT_EQ(MarketIndex::parse("vix"), MarketIndex::VIX);
    EXPECT_EQ(MarketIndex::parse("€str"), MarketIndex::ESTR);
}

// Blanks inside the parentheses are dropped around names and currencies, but those within a name
// stay. An empty credit name and a collateral pair of equal currencies are both accepted.
TEST(MarketIndex, ReadsWrappedForms) {
    EXPECT_EQ(MarketIndex::parse("FxPair( EURUSD )"), MarketIndex::fx({EUR, USD}));
    EXPECT_EQ(MarketIndex::parse("Credit( ACME Corp )"), MarketIndex::credit("ACME Corp"));
    EXPECT_EQ(MarketIndex::parse("Credit()"), MarketIndex::credit(""));
    EXPECT_EQ(MarketIndex::parse("Collateral( USD / EUR )"), MarketIndex::collateral(USD, EUR));
    EXPECT_EQ(MarketIndex::parse("Collateral(USD/USD)"), MarketIndex::collateral(USD, USD));
}

// Near misses keep their exact text: a trailing blank, a prefix in the wrong case, a missing
// parenthesis or lower-case currencies are enough. Display texts such as EQ:ACME land here too, so
// to_string followed by parse does not restore an equity index.
TEST(MarketIndex, KeepsAnyOtherTextAsAName) {
    for (const char* text :
         {"", "SOFR ", "fxpair(EURUSD)", "FxPair(EURUSD", "FxPair(USDUSD)", "FxPair(EU€S)", "Credit(", "Collateral()",
          "Collateral(usd/eur)", "Collateral(USD/EUR/GBP)", "EQ:ACME", "CREDIT:X"}) {
        const MarketIndex index = MarketIndex::parse(text);
        EXPECT_EQ(index.kind(), IndexKind::Other) << text;
        EXPECT_EQ(to_string(index), text);
    }
}

// The three texts are not interchangeable. Collateral and credit indices differ in all of them,
// and the diagnostic one quotes names and escapes quotes inside them.
TEST(MarketIndex, HasATextForUsersOneForDiagnosticsAndOneForIdentifiers) {
    const struct {
        MarketIndex index;
        const char *display, *diagnostic, *field;
    } cases[]{
        {MarketIndex::TermSOFR3m, "TermSOFR3m", "TermSOFR3m", "TermSOFR3m"},
        {MarketIndex::equity("ACME"), "EQ:ACME", R"(Equity("ACME"))", "EQ:ACME"},
        {MarketIndex::fx({EUR, USD}), "FxPair(EURUSD)", "FxPair(FxPair { base: EUR, quote: USD })", "FxPair(EURUSD)"},
        {MarketIndex::collateral(USD, EUR), "COLL:USD/EUR", "Collateral(USD, EUR)", "Collateral(USD/EUR)"},
        {MarketIndex::credit("ACME"), "CREDIT:ACME", R"(Credit("ACME"))", "Credit(ACME)"},
        {MarketIndex::other("a\"b"), "a\"b", R"(Other("a\"b"))", "a\"b"},
    };
    for (const auto& [index, display, diagnostic, field] : cases) {
        EXPECT_EQ(to_string(index), display);
        EXPECT_EQ(diagnostic_text(index), diagnostic);
        EXPECT_EQ(identifier_field(index), field);
    }
}

TEST(MarketIndex, OrderAndEqualityFollowContentNotStorage) {
    // Called twice so that equal names sit in separate strings; a comparison by address would fail
    // on the diagonal. The rows are in strictly ascending order, so comparing positions predicts
    // each result. USD/EUR precedes EUR/USD, so currencies do not sort alphabetically, and the
    // name FedFunds held as Other differs from the standard index.
    const auto ascending = [] {
        return std::vector<MarketIndex>{MarketIndex::FedFunds,       MarketIndex::VIX,
                                        MarketIndex::equity("ACME"), MarketIndex::fx({USD, EUR}),
                                        MarketIndex::fx({EUR, USD}), MarketIndex::collateral(USD, EUR),
                                        MarketIndex::credit("ACME"), MarketIndex::credit("acme"),
                                        MarketIndex::other(""),      MarketIndex::other("FedFunds")};
    };
    const auto left = ascending();
    const auto right = ascending();
    for (std::size_t i = 0; i < left.size(); ++i) {
        for (std::size_t j = 0; j < right.size(); ++j) {
            EXPECT_EQ(left[i] <=> right[j], i <=> j) << i << " " << j;
            EXPECT_EQ(left[i] == right[j], i == j) << i << " " << j;
        }
    }
    EXPECT_EQ(MarketIndex(), MarketIndex::other(""));
}

}  // namespace
}  // namespace dravik
