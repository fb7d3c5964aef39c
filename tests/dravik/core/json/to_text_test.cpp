/*
 * Checks the JSON writer from three sides: exact strings for described types, tuples and maps,
 * round trips through from_text, and agreement with nlohmann::json as an independent reader and
 * writer. The outside library matters because a mistake shared by to_text and from_text would
 * cancel out in a round trip. The sample records supply the described types.
 */
#include "dravik/core/json/to_text.hpp"

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <random>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "dravik/core/json/from_text.hpp"
#include "dravik/core/json/value.hpp"
#include "tests/dravik/core/sample_records.hpp"
#include "tests/support/results.hpp"

namespace dravik::json {
namespace {

TEST(JsonWriter, WritesDescribedTypesCompactlyInDeclarationOrder) {
    EXPECT_EQ(to_text(sample::leg_of_all_terms()),
              R"({"side":"Receive","periods":12,"lag":-2,"terms":["Unset",{"Flat":0.00001},{"Named":"a\"b"},)"
              R"({"Collar":{"floor":0.0,"cap":0.05}}],"amortizing":true})");
    // A default Leg leaves out lag and amortizing, as both are omitted when empty, but still
    // writes periods at its default of 4.
    EXPECT_EQ(to_text(sample::Leg{}), R"({"side":"Pay","periods":4,"terms":[]})");
}

TEST(JsonWriter, WritesTuplesMapsAndAbsentValues) {
    const std::map<std::string, std::pair<int, bool>> map{{"b", {1, false}}, {"a", {-1, true}}};
    // JSON has no infinity, so it is written as null, just like the empty optional before it.
    const std::tuple record{"fx", map, std::optional<double>(), std::numeric_limits<double>::infinity(),
                            std::vector<std::vector<double>>{{}, {2}}};
    EXPECT_EQ(to_text(record), R"(["fx",{"a":[-1,true],"b":[1,false]},null,null,[[],[2.0]]])");
}

TEST(JsonWriter, DoublesComeBackBitForBit) {
    using Limits = std::numeric_limits<double>;
    std::vector<double> values{0.0, -0.0, 0.1, 1e15, 1e16, 1e-5, 1e-6, 1e23, Limits::max(), Limits::denorm_min()};
    std::mt19937_64 random(1);
    while (values.size() < 40'000) {
        // The remainder is unsigned, so it must become an int before it is negated.
        values.push_back(std::ldexp(static_cast<double>(random()), -static_cast<int>(random() % 90)));
        // Infinities and NaNs are skipped because they are written as null and could not come
        // back.
        if (const auto any = std::bit_cast<double>(random()); std::isfinite(any)) values.push_back(any);
    }

    const std::string text = to_text(values);
    for (const auto& read :
         {must(from_text<std::vector<double>>(text)), nlohmann::json::parse(text).get<std::vector<double>>()}) {
        ASSERT_EQ(read.size(), values.size());
        // Bits are compared because 0.0 == -0.0 would hide a lost sign.
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(read[i]), std::bit_cast<std::uint64_t>(values[i])) << values[i];
    }
}

TEST(JsonWriter, EscapesTextsAsAnIndependentWriterDoes) {
    std::string text = "\u00E9\u20AC\U0001F4C8";
    for (int code = 0; code < 128; ++code)
        text += static_cast<char>(code);
    const nlohmann::json independent(text);
    EXPECT_EQ(to_text(text), independent.dump());
    EXPECT_EQ(must(from_text<std::string>(independent.dump())), text);
    EXPECT_EQ(must(from_text<std::string>(independent.dump(-1, ' ', /*ensure_ascii=*/true))), text);
}

TEST(JsonValue, KeepsKeysInByteOrderAndNumbersOfTheirKind) {
    // By bytes, B (0x42) comes before a_ (0x61), then b, then é (0xC3). The two long integers are
    // the ends of the signed and unsigned 64-bit ranges, and a double could not hold the larger
    // one exactly.
    const std::string text = R"({"b":[1,1.0,-9223372036854775808,18446744073709551615],"é":{},"B":null,"a_":true})";
    EXPECT_EQ(to_text(must(from_text<Value>(text))), nlohmann::json::parse(text).dump());
    EXPECT_EQ(to_text(to_value(sample::Leg{})), R"({"periods":4,"side":"Pay","terms":[]})");
}

}  // namespace
}  // namespace dravik::json
