/*
 * Reads the optional tail of an OIS identifier into swap conventions. `parse_ois_quote` starts
 * from the index's defaults, splits the identifier with the separator found after its keyword,
 * skips the leading fields and lets `read_optional_fields` walk the rest by position. Each field
 * travels with its number, so that a parser can name the one it refuses, and an empty field leaves
 * its default alone. Day counters held in the details are applied last.
 */
#include "dravik/quotes/ois_quote.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "dravik/core/text.hpp"
#include "dravik/quotes/identifier_fields.hpp"

namespace dravik {
namespace {

// Counts the keyword and everything up to the tenor.
constexpr std::size_t fixed_field_count = 4;
// Must equal the number of reads in `read_optional_fields`; a new convention needs both changed.
constexpr std::size_t optional_field_count = 24;

struct OptionalField {
    /// From 1, for the field after the tenor.
    std::size_t number;
    std::string_view text;

    /// For the parsers that have messages of their own.
    operator std::string_view() const { return text; }

    Failure<> invalid() const { return fail::invalid_value("Invalid OIS optional field {}: {}", number, text); }
};

template <class Integer>
Result<Integer> parse_count(OptionalField field) {
    const auto count = parse_integer<Integer>(field.text);
    // `std::cmp_less` serves signed and unsigned counts alike: a negative signed count is refused,
    // and for an unsigned type the test is simply false.
    if (!count || std::cmp_less(*count, 0)) return field.invalid();
    return *count;
}

Result<bool> parse_flag(OptionalField field) {
    if (equal_ignoring_case(field.text, "true")) return true;
    if (equal_ignoring_case(field.text, "false")) return false;
    return field.invalid();
}

Result<OvernightAveraging> parse_averaging(OptionalField field) {
    if (const auto averaging = enum_named_ignoring_case<OvernightAveraging>(field.text)) return *averaging;
    return field.invalid();
}

Result<OisPillar> parse_pillar(OptionalField field) {
    // Lower case lets the rule names match in any case. The text between the parentheses goes to
    // `Date::parse`, whose own error is returned for a bad date.
    const std::string text = to_lower(field.text);
    if (text == "lastrelevantdate") return OisPillar{OisPillarRule::LastRelevantDate};
    if (text == "maturitydate") return OisPillar{OisPillarRule::MaturityDate};
    const auto date_text = enclosed(text, "customdate(", ")");
    if (!date_text) return field.invalid();
    DRAVIK_TRY(const Date date, Date::parse(*date_text));
    return OisPillar{OisPillarRule::CustomDate, date};
}

Result<> read_optional_fields(IdentifierFields& fields, OisConventions& ois) {
    // Empty fields count too, so even a bare separator after the last permitted field is refused.
    if (fields.remaining() > optional_field_count)
        return fail::invalid_value("OIS identifier has more than {} optional fields", optional_field_count);

    const auto read = [&](auto& convention, auto parse) -> Result<> {
        if (fields.skip_if_empty()) return {};
        // Braces evaluate from left to right, so the position is read before `take` moves on. With
        // six fields behind the cursor the position is 7 and the number is 7 - 4 = 3, the
        // settlement days.
        const OptionalField field{fields.position() - fixed_field_count, fields.take()};
        DRAVIK_TRY(convention, parse(field));
        return {};
    };
    // The order of these reads is the format itself. Fields carry no names, so moving or inserting
    // a read changes what existing identifiers mean from there on.
    DRAVIK_CHECK(read(ois.fixed_frequency, parse_frequency));
    DRAVIK_CHECK(read(ois.overnight_frequency, parse_frequency));
    DRAVIK_CHECK(read(ois.settlement_days, parse_count<std::int32_t>));
    DRAVIK_CHECK(read(ois.payment_lag, parse_count<std::int32_t>));
    DRAVIK_CHECK(read(ois.fixed_day_counter, parse_day_counter));
    DRAVIK_CHECK(read(ois.settlement_calendar, Calendar::parse));
    DRAVIK_CHECK(read(ois.fixed_calendar, Calendar::parse));
    DRAVIK_CHECK(read(ois.schedule_calendar, Calendar::parse));
    DRAVIK_CHECK(read(ois.payment_calendar, Calendar::parse));
    DRAVIK_CHECK(read(ois.accrual_convention, parse_business_day_convention));
    DRAVIK_CHECK(read(ois.termination_convention, parse_business_day_convention));
    DRAVIK_CHECK(read(ois.payment_convention, parse_business_day_convention));
    DRAVIK_CHECK(read(ois.date_generation_rule, parse_date_generation_rule));
    DRAVIK_CHECK(read(ois.end_of_month, parse_flag));
    DRAVIK_CHECK(read(ois.forward_start, parse_period_field));
    DRAVIK_CHECK(read(ois.first_date, Date::parse));
    DRAVIK_CHECK(read(ois.next_to_last_date, Date::parse));
    DRAVIK_CHECK(read(ois.overnight_conventions.averaging, parse_averaging));
    DRAVIK_CHECK(read(ois.overnight_conventions.lookback_days, parse_count<std::int32_t>));
    DRAVIK_CHECK(read(ois.overnight_conventions.lockout_days, parse_count<std::uint64_t>));
    DRAVIK_CHECK(read(ois.overnight_conventions.observation_shift, parse_flag));
    DRAVIK_CHECK(read(ois.overnight_conventions.compound_spread_daily, parse_flag));
    DRAVIK_CHECK(read(ois.pillar_choice, parse_pillar));
    return read(ois.overnight_day_counter, parse_day_counter);
}

/// The character after the three-letter keyword: the identifier of a stored quote may use any.
std::string_view separator_of(std::string_view identifier) {
    constexpr std::size_t keyword_size = 3;
    // Too short an identifier, or one whose fourth byte lies inside a character, falls back to the
    // underscore; the result is thus never empty, as `IdentifierFields` requires.
    if (identifier.size() <= keyword_size || is_continuation_byte(identifier[keyword_size])) return "_";
    const auto first = identifier.begin() + keyword_size;
    // Runs on over continuation bytes, so that a separator of several bytes stays whole.
    return {first, std::find_if_not(first + 1, identifier.end(), is_continuation_byte)};
}

}  // namespace

Result<OisConventions> parse_ois_quote(const QuoteDetails& details) {
    if (details.instrument != QuoteInstrumentType::OIS) return fail::invalid_value("Not an OIS quote");
    if (!details.market_index) return fail::value_not_set("OIS index");

    IdentifierFields fields(details.identifier, separator_of(details.identifier));
    // May pass the end of a short identifier; each read then finds an empty field and the defaults
    // stand.
    fields.skip(fixed_field_count);
    OisConventions conventions = OisConventions::defaults_for(*details.market_index);
    DRAVIK_CHECK(read_optional_fields(fields, conventions));
    if (details.fixed_day_counter) conventions.fixed_day_counter = details.fixed_day_counter;
    if (details.floating_day_counter) conventions.overnight_day_counter = details.floating_day_counter;
    return conventions;
}

}  // namespace dravik
