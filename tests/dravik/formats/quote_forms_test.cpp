/*
 * Checks the JSON forms of quotes, strikes and quote stores. The two helpers build small stores as
 * text, so that a test can choose the key of a member separately from the identifier inside the
 * quote. That difference matters because a store looks quotes up and writes them by identifier,
 * not by the key they were read under.
 */
#include "dravik/formats/quote_forms.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "tests/support/json_reading.hpp"

namespace dravik::json {
namespace {

// Uses the array form of a quote: the details hold identifier and instrument, the levels hold mid,
// and the fields after them may be absent.
std::string member(std::string_view key, std::string_view identifier, double mid) {
    return formatted(R"("{}":[["{}","OIS"],[{}]])", key, identifier, mid);
}

std::string store(std::initializer_list<std::string> members) {
    // Doubled braces stand for literal ones in the format string, so the run after quotes is an
    // opening brace, the place for the members and two closing braces.
    return formatted(R"({{"reference_date":"2025-03-31","quotes":{{{}}}}})", join(members, ","));
}

TEST(QuoteForms, AbsentDetailsAreNullUpToTheFrequenciesAndLeftOutAfterThem) {
    // The NaN ask is written as null, like the missing bid. Of the fields after
    // receive_leg_frequency just day_counter is set, so the others, such as settlement_days, do
    // not appear.
    const Quote quote{{.identifier = "a", .instrument = QuoteInstrumentType::OIS, .day_counter = DayCounter::Thirty360},
                      {.mid = 1.5, .ask = std::numeric_limits<double>::quiet_NaN()}};
    EXPECT_EQ(to_text(quote),
              R"({"details":{"identifier":"a","instrument":"OIS","market_index":null,"option_strategy":null,)"
              R"("bond_calibration_strategy":null,"fx_forward_calibration_strategy":null,"vol_type":null,"rate":null,)"
              R"("price":null,"coupon_rate":null,"pay_currency":null,"receive_currency":null,"strike":null,)"
              R"("maturity":null,"tenor":null,"vol_shift":null,"currency":null,"secondary_market_index":null,)"
              R"("option_expiry":null,"contract_code":null,"index_tenor":null,"pay_leg_frequency":null,)"
              R"("receive_leg_frequency":null,"day_counter":"Thirty360"},"levels":{"mid":1.5,"bid":null,"ask":null}})");
}

TEST(QuoteForms, StrikesAreWrittenAndReadBack) {
    const std::vector strikes{Strike::absolute(0.025), Strike::atm(), Strike::relative(-0.005)};
    constexpr std::string_view text = R"([{"Absolute":0.025},"Atm",{"Relative":-0.005}])";
    EXPECT_EQ(to_text(strikes), text);
    EXPECT_EQ(must(from_text<std::vector<Strike>>(text)), strikes);
}

TEST(QuoteForms, BadDetailsAreRefused) {
    // The last two messages are taken from the date and period parsers themselves, so these cases
    // check that the reader passes them on unchanged.
    expect_refusals<QuoteDetails>({
        {R"({"identifier":"a"}|)", "missing field `instrument`"},
        {R"(["a"]|)", "invalid length 1, expected struct QuoteDetails with 32 elements"},
        {R"({"strike":"Absolute"|})", "invalid type: unit variant, expected newtype variant"},
        {R"({"strike":"ATM"|})", "unknown variant `ATM`, expected one of `Absolute`, `Atm`, `Relative`"},
        {R"({"settlement_days":2.0|})", "invalid type: floating point `2.0`, expected i32"},
        {R"({"maturity":"2025-02-30"|})", error_of(Date::parse("2025-02-30"))},
        {R"({"tenor":"1y"|})", error_of(Period::parse("1y"))},
    });
}

TEST(QuoteForms, AStoreGoesByIdentifiersAndIsWrittenInTheirByteOrder) {
    // The key x occurs twice, and the later member replaces the earlier, so mid 3 wins over 2 and
    // three quotes remain. The replaced identifier a does not count as a duplicate of A.
    const auto quotes = must(from_text<StoredQuotes>(
        store({member("", "b", 1), member("x", "a", 2), member("x", "A", 3), member("a", "C", 4)})));
    EXPECT_EQ(quotes.size(), 3u);
    // Lookup ignores case: a finds the quote whose identifier is A.
    EXPECT_EQ(quotes.get("a")->levels.mid, 3.0);

    const auto written = [&](std::string_view key) { return to_text(key) + ":" + to_text(*quotes.get(key)); };
    // Capitals come before small letters in byte order, so b is last although it was read first.
    EXPECT_EQ(to_text(quotes), store({written("A"), written("C"), written("b")}));
}

TEST(QuoteForms, IdentifiersThatDifferOnlyInCaseAreRefused) {
    // With different keys neither quote replaces the other, so both remain and clash. The bar
    // after the whole text shows that this is reported once the store has been read, and the
    // message gives the identifier in lower case.
    expect_refusals<StoredQuotes>({{store({member("1", "USD_OIS_1Y", 1), member("2", "Usd_Ois_1Y", 2)}) + "|",
                                    "duplicate quote identifier (case insensitive): usd_ois_1y"}});
}

}  // namespace
}  // namespace dravik::json
