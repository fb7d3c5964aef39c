/*
 * Tests the JSON reader on generic values, records, variants and maps. Accepted texts are read and
 * written back, so that different spellings can be compared as one; refused texts are checked for
 * the message and the place it reports. The last tests cut a document short at every length, and
 * change it byte by byte to compare the verdicts with those of nlohmann's parser.
 */
#include "dravik/core/json/from_text.hpp"

#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "dravik/core/json/to_text.hpp"
#include "dravik/core/json/value.hpp"
#include "tests/dravik/core/sample_records.hpp"
#include "tests/support/json_reading.hpp"
#include "tests/support/results.hpp"

namespace dravik::json {
namespace {

using sample::Leg;
using sample::Note;
using sample::Terms;

// Holds every kind of JSON value, with escapes and a surrogate pair. Read as a Note, "extra" is an
// unknown field and is skipped.
constexpr std::string_view document =
    R"({"extra": [null, true, false, -12.5e+3, 0, {"k\n": "\ud83d\udcc8\u00e9"}, [], {}], "text": "a\\"})";

TEST(JsonReader, ReadsEveryFormOfARecordAndOfAVariant) {
    const std::string leg = R"({"side":"Receive","periods":4,"terms":["Unset",{"Collar":{"floor":1.0,"cap":null}}]})";
    // The first text has its keys out of order, one of them escaped, and leaves out periods, which
    // becomes 4. The second gives the record and Collar by position and writes unit variants as
    // objects holding null.
    for (const std::string_view text : {
             R"( { "terms" : [ "Unset" , {"Collar":{"floor":1}} ] , "lag":null, "\u0073ide":"Receive" } )",
             R"([{"Receive":null},4,null,[{"Unset":null},{"Collar":[1E0]}]])",
         })
        EXPECT_EQ(rewritten<Leg>(text), leg);
    EXPECT_EQ(rewritten<Leg>(to_text(sample::leg_of_all_terms())), to_text(sample::leg_of_all_terms()));
    EXPECT_EQ(must(from_text<Note>(document)).text, "a\\");
}

TEST(JsonReader, ARepeatedKeyOfAMapReplacesTheWholeEntry) {
    // The first entry had periods 2; the result has the default 4, so nothing of the replaced
    // entry is left over.
    EXPECT_EQ((rewritten<std::map<std::string, Leg>>(R"({"a":["Pay",1,2,[]],"a":{"side":"Pay","terms":[]}})")),
              R"({"a":{"side":"Pay","periods":4,"terms":[]}})");
}

TEST(JsonReader, ReportsBadSyntax) {
    // The bar marks where the error is reported, just after the offending byte: "[1 2|]" stops on
    // the 2. Input that merely ends too soon, such as "tru", is reported as EOF and not as a wrong
    // word, which the truncation test relies on.
    expect_refusals<Value>({
        {"|", "EOF while parsing a value"},
        {"[1,|", "EOF while parsing a value"},
        {"1.|", "EOF while parsing a value"},
        {"tru|", "EOF while parsing a value"},
        {"[1|", "EOF while parsing a list"},
        {R"({"a"|)", "EOF while parsing an object"},
        {R"({"a":1|)", "EOF while parsing an object"},
        {R"("a\u00|)", "EOF while parsing a string"},
        {R"({"a" 1|})", "expected `:`"},
        {"[1 2|]", "expected `,` or `]`"},
        {R"({"a":1]|)", "expected `,` or `}`"},
        {"nuL|l", "expected ident"},
        {"[,|1]", "expected value"},
        {"+|1", "expected value"},
        {"\xEF|\xBB\xBF{}", "expected value"},
        {"01|", "invalid number"},
        {"-x|", "invalid number"},
        {"1.e|5", "invalid number"},
        {"1e+]|", "invalid number"},
        {"[1e309|]", "number out of range"},
        {R"("\x|")", "invalid escape"},
        {R"("\u+123|")", "invalid escape"},
        {"\"a\t|b\"", "control character (\\u0000-\\u001F) found while parsing a string"},
        {R"("\udc00|")", "lone leading surrogate in hex escape"},
        {R"("\ud800\u0041|")", "lone leading surrogate in hex escape"},
        {R"("\ud800a|")", "unexpected end of hex escape"},
        {"{1|:2}", "key must be a string"},
        {"[1, ]|", "trailing comma"},
        {R"({"a":1,}|)", "trailing comma"},
        {"{} {|}", "trailing characters"},
    });
}

TEST(JsonReader, ReportsBadRecords) {
    // Only side and terms are required. In the array ["Pay"] periods and lag take their defaults,
    // so the length reported is 3, where terms is missing. A wrong scalar is reported after it has
    // been read, but a wrong array or object at its opening bracket.
    expect_refusals<Leg>({
        {R"({"Side"|:1})", "unknown field `Side`, expected one of `side`, `periods`, `lag`, `terms`, `amortizing`"},
        {R"({"lag":null,"lag"|:null})", "duplicate field `lag`"},
        {"{}| ", "missing field `side`"},
        {R"({"side":"Pay"}|)", "missing field `terms`"},
        {R"(["Pay"]|)", "invalid length 3, expected struct Leg with 5 elements"},
        {R"(["Pay",1,1,[],true,0|])", "trailing characters"},
        {R"(["Pay",1,1,[],true,]|)", "trailing comma"},
        {R"("a\n"|)", R"(invalid type: string "a\n", expected struct Leg)"},
        {R"({"terms":null|})", "invalid type: null, expected a sequence"},
        {R"({"terms":|{}})", "invalid type: map, expected a sequence"},
        {R"({"amortizing":1|})", "invalid type: integer `1`, expected a boolean"},
        {R"({"periods":-5|})", "invalid value: integer `-5`, expected usize"},
        {R"({"periods":|[]})", "invalid type: sequence, expected usize"},
        {R"({"lag":2147483648|})", "invalid value: integer `2147483648`, expected i32"},
        {R"({"lag":2e0|})", "invalid type: floating point `2.0`, expected i32"},
        {R"({"side":"pay"|})", "unknown variant `pay`, expected `Pay` or `Receive`"},
    });
    // Unlike Leg, Note passes over unknown fields, so "Text" only leaves text missing. A skipped
    // value must still be valid JSON.
    expect_refusals<Note>({
        {"[]|", "invalid length 0, expected struct Note with 1 element"},
        {R"({"Text":"a"}|)", "missing field `text`"},
        {R"({"text":true|})", "invalid type: boolean `true`, expected a string"},
        {R"({"extra":[1,]|,"text":""})", "trailing comma"},
    });
}

TEST(JsonReader, ReportsBadVariants) {
    // A variant is a bare name or an object with exactly one key. The bare name does only for
    // Unset, which carries no data.
    expect_refusals<Terms>({
        {"n|ull", "expected value"},
        {"{}|", "expected value"},
        {R"({"Flat":1|,"Unset":null})", "expected value"},
        {R"({"Flat":1|)", "EOF while parsing an object"},
        {"{1|}", "key must be a string"},
        {R"({"flat"|:1})", "unknown variant `flat`, expected one of `Unset`, `Flat`, `Named`, `Collar`"},
        {R"("Flat"|)", "invalid type: unit variant, expected newtype variant"},
        {R"("Collar"|)", "invalid type: unit variant, expected struct variant"},
        {R"({"Unset":0|})", "invalid type: integer `0`, expected unit"},
        {R"({"Flat":null|})", "invalid type: null, expected f64"},
        {R"({"Collar":1.5|})", "invalid type: floating point `1.5`, expected struct variant Terms::Collar"},
        {R"({"Collar":[]|})", "invalid length 0, expected struct variant Terms::Collar with 2 elements"},
        {R"({"Collar":{"x"|:1}})", "unknown field `x`, expected `floor` or `cap`"},
    });
}

TEST(JsonReader, CountsLinesAndTheBytesOnTheLast) {
    // The carriage return adds no line, and the accented letter counts as two bytes: quote 1,
    // letter 2 and 3, quote 4, space 5, x 6.
    EXPECT_EQ(error_of(from_text<Value>("[\r\n1,\n\"\u00E9\" x]")), "expected `,` or `]` at line 3 column 6");
}

TEST(JsonReader, Nests127LevelsAndNoMore) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const auto skipped = [&](std::size_t depth) { return from_text<Note>(R"({"text":"","x":)" + nested(depth) + "}"); };
    // Two siblings of 126 levels inside one array reach 127 each, which passes only if closing a
    // bracket gives its level back.
    EXPECT_TRUE(from_text<Value>("[" + nested(126) + "," + nested(126) + "]"));
    EXPECT_EQ(error_of(from_text<Value>(nested(128))), "recursion limit exceeded at line 1 column 128");
    EXPECT_TRUE(skipped(126));
    // Skipped values count too. The record's brace is level 1, so the 127th bracket is one too
    // many, and it stands after 15 bytes of prefix: 15 + 127 = 142.
    EXPECT_EQ(error_of(skipped(1'000'000)), "recursion limit exceeded at line 1 column 142");
}

template <class T>
void expect_truncations_refused(std::string_view text) {
    // The text must be complete only at its last byte, as one closed by its outer brace is. A
    // number such as 12 would not do, since its prefix 1 is already valid.
    for (std::size_t size = 0; size < text.size(); ++size) {
        // A buffer of exactly this size, so that the address sanitizer sees a read past the end.
        const std::vector<char> cut(text.begin(), text.begin() + size);
        EXPECT_TRUE(error_of(from_text<T>({cut.data(), size})).starts_with("EOF while parsing")) << size;
    }
}

TEST(JsonReader, RefusesEveryTruncation) {
    expect_truncations_refused<Value>(document);
    expect_truncations_refused<Note>(document);
    expect_truncations_refused<Leg>(to_text(sample::leg_of_all_terms()));
}

TEST(JsonReader, AcceptsTheMutationsThatAnIndependentReaderAccepts) {
    for (std::size_t position = 0; position < document.size(); ++position) {
        for (const char replacement : std::string_view("\"\\{}[],:0-+.eud \t\x01")) {
            std::string text(document);
            text[position] = replacement;
            // With exceptions off, a refused text comes back as a discarded value, which can be
            // compared with our result.
            const auto independent = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
            const auto ours = from_text<Value>(text);
            ASSERT_EQ(ours.has_value(), !independent.is_discarded()) << text;
            // Agreeing to accept is not enough: our value, written out and read by the other
            // parser, must equal its own reading. The first operand keeps a refused result from
            // being dereferenced.
            EXPECT_TRUE(!ours || nlohmann::json::parse(to_text(*ours)) == independent) << text;
        }
    }
}

}  // namespace
}  // namespace dravik::json
