#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "dravik/core/result.hpp"
#include "dravik/quotes/identifier_fields.hpp"
#include "dravik/quotes/quote_details.hpp"

// The vocabulary in which the grammar of quote identifiers is written. A step reads the next fields into the details.
namespace dravik::identifier_steps {

using Step = Result<> (*)(IdentifierFields& fields, QuoteDetails& details);

template <auto parse, auto... members>
Result<> required(IdentifierFields& fields, QuoteDetails& details) {
    DRAVIK_TRY(const auto value, parse(fields.take()));
    ((details.*members = value), ...);
    return {};
}

template <auto parse, auto member>
Result<> unless_empty(IdentifierFields& fields, QuoteDetails& details) {
    if (fields.skip_if_empty()) return {};
    return required<parse, member>(fields, details);
}

/// For a field that may be left out without an empty one in its place: what does not parse is left to the next step.
template <auto parse, auto member>
Result<> if_recognised(IdentifierFields& fields, QuoteDetails& details) {
    if (fields.skip_if_empty()) return {};
    if (const auto value = parse(fields.peek())) {
        details.*member = *value;
        fields.skip();
    }
    return {};
}

/// For a field in which any text will do.
template <auto convert, auto member>
Result<> any_text(IdentifierFields& fields, QuoteDetails& details) {
    details.*member = convert(fields.take());
    return {};
}

template <auto member>
Result<> day_counter_into(IdentifierFields& fields, QuoteDetails& details) {
    const std::size_t position = fields.position();
    return during(unless_empty<parse_day_counter, member>(fields, details), "reading day counter at position {} in {}",
                  position, fields.identifier());
}

template <std::size_t count>
Result<> at_most_remaining(IdentifierFields& fields, QuoteDetails& details) {
    if (fields.remaining() <= count) return {};
    const bool is_bond = details.instrument == QuoteInstrumentType::FixedRateBond;
    return fail::invalid_value("Unexpected fields in {}: {}", is_bond ? "fixed-rate bond identifier" : "quote",
                               fields.identifier());
}

Result<Currency> parse_currency_field(std::string_view field);

/// A strike or coupon: a number as `parse_double` reads it, but finite. An infinity or a NaN would price nothing, and
/// the JSON form of the quote could not keep it.
std::optional<double> parse_finite_number(std::string_view field);

Result<> contract_code(IdentifierFields& fields, QuoteDetails& details);
Result<> maturity_or_tenor(IdentifierFields& fields, QuoteDetails& details);
Result<> zero_rate_compounding(IdentifierFields& fields, QuoteDetails& details);
Result<> swap_settlement_days(IdentifierFields& fields, QuoteDetails& details);
Result<> swap_fixed_day_counter(IdentifierFields& fields, QuoteDetails& details);

/// Checks the optional fields of an OIS, which the details have no place for.
Result<> ois_conventions(IdentifierFields& fields, QuoteDetails& details);

/// Two codes run together, which may be equal. Whatever follows them in the field is ignored.
Result<> currency_pair(IdentifierFields& fields, QuoteDetails& details);

/// Reads no field: makes the market index from the currency pair read before.
Result<> fx_index(IdentifierFields& fields, QuoteDetails& details);

/// A type and a value, so never at the money.
Result<> strike_with_value(IdentifierFields& fields, QuoteDetails& details);

/// A type, then a value if the next field is a number, and otherwise 0.
Result<> strike(IdentifierFields& fields, QuoteDetails& details);

Result<> volatility_type(IdentifierFields& fields, QuoteDetails& details);

}  // namespace dravik::identifier_steps
