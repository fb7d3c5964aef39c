/*
 * Provides the enum, structs and variant that the JSON tests write out, each with a constexpr
 * names_of or describe beside it. A describe function takes just a type tag and refers to fields
 * by member pointer, so it needs no instance.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dravik/core/description.hpp"
#include "dravik/core/enum_names.hpp"

// Types that between them use everything a description can say.
namespace dravik::sample {

enum class Side { Pay, Receive };

constexpr auto names_of(Side) {
    return names("Pay", "Receive");
}

struct Unset {};

struct Flat {
    double rate = 0.0;
};

struct Collar {
    double floor = 0.0;
    std::optional<double> cap;
};

using Terms = std::variant<Unset, Flat, std::string, Collar>;

// The cases stand in the order of the variant's alternatives. Flat is written as its bare rate,
// {"Flat":0.00001}, while Collar keeps its field names.
constexpr auto describe(Type<Terms>) {
    return tagged_union("Terms", without_data("Unset"), with_value("Flat", &Flat::rate), with_value("Named"),
                        with_fields("Collar", field("floor", &Collar::floor), field("cap", &Collar::cap)));
}

struct Leg {
    Side side = Side::Pay;
    std::uint64_t periods = 4;
    std::optional<std::int32_t> lag;
    std::vector<Terms> terms;
    bool amortizing = false;
};

constexpr auto describe(Type<Leg>) {
    // For amortizing, false counts as empty, so the key appears just when the flag is true.
    return strict_record("Leg", field("side", &Leg::side), field("periods", &Leg::periods).defaulted().a_count(),
                         field("lag", &Leg::lag).omitted_when_empty(), field("terms", &Leg::terms),
                         field("amortizing", &Leg::amortizing).omitted_when_empty());
}

struct Note {
    std::string text;
};

constexpr auto describe(Type<Note>) {
    return lenient_record("Note", field("text", &Note::text));
}

// Fills each field with a value other than its default, and holds one term of each kind. The quote
// inside the text forces the writer to escape it.
inline Leg leg_of_all_terms() {
    return {Side::Receive, 12, -2, {Unset{}, Flat{0.00001}, "a\"b", Collar{0.0, 0.05}}, true};
}

}  // namespace dravik::sample
