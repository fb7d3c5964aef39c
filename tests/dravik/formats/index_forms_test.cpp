/*
 * Checks the JSON forms of market indices and currency pairs in both directions. Indices without
 * data are bare names, the others are objects with one key, and the refusals show that a wrong
 * shape is reported instead of being adjusted.
 */
#include "dravik/formats/index_forms.hpp"

#include <gtest/gtest.h>

#include "tests/support/json_reading.hpp"

namespace dravik::json {
namespace {

TEST(IndexForms, EveryKindIsWrittenAndReadBack) {
    // The space in front of ACME has to survive, and Other with the text SOFR must not turn into
    // the built-in SOFR index.
    const std::pair<MarketIndex, std::string_view> cases[]{
        {MarketIndex::FedFunds, R"("FedFunds")"},
        {MarketIndex::VIX, R"("VIX")"},
        {MarketIndex::equity(""), R"({"Equity":""})"},
        {MarketIndex::fx({Currency::EUR, Currency::USD}), R"({"FxPair":{"base":"EUR","quote":"USD"}})"},
        {MarketIndex::collateral(Currency::USD, Currency::EUR), R"({"Collateral":["USD","EUR"]})"},
        {MarketIndex::credit(" ACME"), R"({"Credit":" ACME"})"},
        {MarketIndex::other("SOFR"), R"({"Other":"SOFR"})"},
    };
    for (const auto& [index, text] : cases) {
        EXPECT_EQ(to_text(index), text);
        EXPECT_EQ(must(from_text<MarketIndex>(text)), index) << text;
    }
    EXPECT_EQ(rewritten<MarketIndex>(R"({"SOFR":null})"), R"("SOFR")");
    // Reading a pair from JSON skips unknown keys and accepts the same currency twice, which
    // FxPair::parse refuses.
    EXPECT_EQ(rewritten<FxPair>(R"({"quote":"USD","pip":4,"base":"USD"})"), R"({"base":"USD","quote":"USD"})");
}

TEST(IndexForms, NothingIsRepaired) {
    // For Collateral, too few elements is a length error, while a third one is refused as trailing
    // characters just inside its opening quote.
    expect_refusals<MarketIndex>({
        {R"("Equity"|)", "invalid type: unit variant, expected newtype variant"},
        {R"("Collateral"|)", "invalid type: unit variant, expected tuple variant"},
        {R"({"Equity":null|})", "invalid type: null, expected a string"},
        {R"({"FxPair":["EUR"]|})", "invalid length 1, expected struct FxPair with 2 elements"},
        {R"({"Collateral":["USD"]|})",
         "invalid length 1, expected tuple variant MarketIndex::Collateral with 2 elements"},
        {R"({"Collateral":["USD","EUR","|GBP"]})", "trailing characters"},
    });

    const std::string message = error_of(from_text<MarketIndex>(R"("Euribor3M")"));
    // The list of names is long, so just its two ends are compared. Column 11 is the nine letters
    // and digits of Euribor3M plus its two quotes.
    EXPECT_TRUE(message.starts_with("unknown variant `Euribor3M`, expected one of `FedFunds`, `CDI`, ")) << message;
    EXPECT_TRUE(
        message.ends_with("`ICP`, `VIX`, `Equity`, `FxPair`, `Collateral`, `Credit`, `Other` at line 1 column 11"));
}

}  // namespace
}  // namespace dravik::json
