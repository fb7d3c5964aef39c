/*
 * Checks that currency codes and currency pairs are read strictly apart from white space around
 * them, and that each refusal names the text at fault. Codes are trimmed before they are looked
 * up, so the messages show them without the surrounding space.
 */
#include "dravik/indices/currency.hpp"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "dravik/indices/fx_pair.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum Currency;

TEST(Currency, ReadsOnlyUpperCaseCodes) {
    // Goes through every enumerator, so a new currency is covered without a change here. The
    // no-break space after the code shows that trimming is not limited to ASCII.
    for (const Currency currency : enum_values<Currency>)
        EXPECT_EQ(must(parse_currency(formatted(" {}\u00A0", currency))), currency);
    EXPECT_EQ(must(parse_currency("IDR")), IDR);
    for (const char* text : {"usd", "USDX", "XXX", ""})
        EXPECT_EQ(error_of(parse_currency(formatted("\t{} ", text))),
                  formatted("Invalid value error: Invalid currency: {}", text));
}

TEST(Currency, SortsByCodeForReports) {
    // CNH and CNY differ in their third letter alone, so the order must use the whole code.
    std::array currencies{USD, ZAR, CNY, AUD, CNH};
    std::ranges::sort(currencies, precedes_by_code);
    EXPECT_EQ(currencies, (std::array{AUD, CNH, CNY, USD, ZAR}));
}

TEST(FxPair, IsBaseThenQuote) {
    const FxPair pair = must(FxPair::parse(" EURUSD "));
    EXPECT_EQ(pair, (FxPair{.base = EUR, .quote = USD}));
    EXPECT_EQ(to_string(pair.inverse()), "USDEUR");
}

TEST(FxPair, RefusesAnythingButTwoDifferentCodes) {
    // The euro sign takes three bytes in UTF-8, so EU€S has 2 + 3 + 1 = 6 bytes but four
    // characters; a check of the byte count alone would let it through. The last two cases have
    // the right length and fail at the base and at the quote.
    const std::pair<const char*, const char*> refusals[]{
        {"EUR/USD ", R"(FxPair: expected 6-character ISO pair, got "EUR/USD")"},
        {"EU€S", R"(FxPair: expected 6-character ISO pair, got "EU€S")"},
        {"USDUSD", "FxPair: base and quote must differ, got USD/USD"},
        {"eurusd", "Invalid currency: eur"},
        {"EURXXX", "Invalid currency: XXX"},
    };
    for (const auto& [text, message] : refusals)
        EXPECT_EQ(error_of(FxPair::parse(text)), formatted("Invalid value error: {}", message));
}

}  // namespace
}  // namespace dravik
