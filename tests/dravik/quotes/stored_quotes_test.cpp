/*
 * Checks the store that holds quotes by identifier, and the lookup of a single side among a
 * quote's levels.
 */
#include "dravik/quotes/stored_quotes.hpp"

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

Quote quote_at(const char* identifier, double mid) {
    return {{.identifier = identifier}, {.mid = mid}};
}

TEST(StoredQuotes, KeepsOneQuoteForAnIdentifierInAnyCase) {
    StoredQuotes store(Date::from_ymd(2025, 3, 14));
    store.insert(quote_at("swap_USD_SOFR_5Y", 0.04));
    store.insert(quote_at("SWAP_USD_SOFR_5Y", 0.05));

    EXPECT_EQ(store.size(), 1U);
    ASSERT_NE(store.get("Swap_usd_sofr_5y"), nullptr);
    // The later insert replaces the spelling as well as the level.
    EXPECT_EQ(*store.get("Swap_usd_sofr_5y"), quote_at("SWAP_USD_SOFR_5Y", 0.05));
    // Only case is ignored: a trailing space makes another identifier.
    EXPECT_EQ(store.get("swap_USD_SOFR_5Y "), nullptr);
}

TEST(StoredQuotes, ListsByTheBytesOfTheIdentifierAsWritten) {
    StoredQuotes store;
    for (const char* identifier : {"€", "a_2Y", "a_10Y", "Z"})
        store.insert(quote_at(identifier, 0.0));

    std::vector<std::string> listed;
    for (const Quote* quote : store.sorted())
        listed.push_back(quote->identifier());
    // "Z" is below "a" in ASCII, "1" is below "2" whatever the tenors mean, and "€" starts with a
    // byte above all ASCII.
    EXPECT_EQ(listed, (std::vector<std::string>{"Z", "a_10Y", "a_2Y", "€"}));
}

TEST(QuoteLevels, NeverAnswerWithAnotherSide) {
    const QuoteLevels two_way{.bid = 1.0, .ask = 3.0};
    EXPECT_EQ(must(two_way.level(QuoteLevel::Bid)), 1.0);
    EXPECT_EQ(must(two_way.level(QuoteLevel::Ask)), 3.0);
    // The average, 2.0, is not offered as a mid.
    EXPECT_EQ(error_of(two_way.level(QuoteLevel::Mid)), "Not found error: No mid quote available");
    EXPECT_EQ(error_of(QuoteLevels{.mid = 2.0}.level(QuoteLevel::Ask)), "Not found error: No ask quote available");
}

}  // namespace
}  // namespace dravik
