/*
 * Turns the fields of a quote identifier into quote details, one small step at a time. The steps
 * that read share one cursor, so they must run in the order in which the fields stand. `fx_index`
 * and `ois_conventions` read no field and rely on details filled in before them. A step that fails
 * may already have moved the cursor or set a detail, so the details are not to be used after an
 * error.
 */
#include "dravik/quotes/identifier_steps.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dravik/core/text.hpp"
#include "dravik/quotes/ois_quote.hpp"

namespace dravik::identifier_steps {
namespace {

// Only for text that has already failed to parse as an integer, because the range is not tested
// here: "12x" has an invalid digit, and text of digits alone is taken to be out of range, on the
// side its sign gives.
std::string_view why_not_an_integer(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || !std::ranges::all_of(text, is_digit)) return "invalid digit found in string";
    return negative ? "number too small to fit in target type" : "number too large to fit in target type";
}

// Only for text that `parse_finite_number` refused: if it parses at all, it must be an infinity or
// a NaN.
std::string_view why_not_a_number(std::string_view text) {
    if (parse_double(text)) return "number is not finite";
    return text.empty() ? "cannot parse float from empty string" : "invalid float literal";
}

/// Whether the text can be cut after so many bytes, and between two characters.
bool can_cut(std::string_view text, std::size_t size) {
    return size == text.size() || (size < text.size() && !is_continuation_byte(text[size]));
}

}  // namespace

std::optional<double> parse_finite_number(std::string_view field) {
    const auto value = parse_double(field);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

Result<Currency> parse_currency_field(std::string_view field) {
    return parse_currency(to_upper(field));
}

// A missing field is stored as an empty code, not left unset.
Result<> contract_code(IdentifierFields& fields, QuoteDetails& details) {
    details.contract_code = to_upper(fields.take());
    return {};
}

Result<> maturity_or_tenor(IdentifierFields& fields, QuoteDetails& details) {
    const std::string_view field = fields.take();
    // The date is tried first, so text that is neither a date nor a period gets the period
    // parser's error.
    if (const auto date = Date::parse(field)) {
        details.maturity = *date;
        return {};
    }
    DRAVIK_TRY(details.tenor, parse_period_field(field));
    return {};
}

Result<> zero_rate_compounding(IdentifierFields& fields, QuoteDetails& details) {
    // Set before the fields are read, so that each default survives an empty or missing field.
    details.compounding = Compounding::Continuous;
    details.frequency = Frequency::Annual;
    DRAVIK_CHECK(unless_empty<parse_compounding, &QuoteDetails::compounding>(fields, details));
    return unless_empty<parse_frequency, &QuoteDetails::frequency>(fields, details);
}

Result<> swap_settlement_days(IdentifierFields& fields, QuoteDetails& details) {
    if (fields.skip_if_empty()) return {};
    const std::string_view field = fields.take();
    details.settlement_days = parse_integer<std::int32_t>(field);
    if (!details.settlement_days)
        return fail::invalid_value("Invalid swap settlement days in {}: {}", fields.identifier(),
                                   why_not_an_integer(field));
    // A value such as -1 parses, so it passes the check above and is refused here with its own
    // message.
    if (*details.settlement_days < 0)
        return fail::invalid_value("Swap settlement days must be nonnegative: {}", fields.identifier());
    return {};
}

Result<> swap_fixed_day_counter(IdentifierFields& fields, QuoteDetails& details) {
    return during(unless_empty<parse_day_counter, &QuoteDetails::fixed_day_counter>(fields, details),
                  "reading fixed day counter in swap quote {}", fields.identifier());
}

// Needs the instrument, the identifier and the market index in the details already. The parsed
// conventions are dropped; only an error matters.
Result<> ois_conventions(IdentifierFields&, QuoteDetails& details) {
    DRAVIK_CHECK(parse_ois_quote(details));
    return {};
}

Result<> currency_pair(IdentifierFields& fields, QuoteDetails& details) {
    const std::string_view field = fields.take();
    // Both cuts must fall between characters. "EURUSD" gives EUR and USD, "EURUS" is refused
    // because it has no byte 6 to cut at, and "EURUSDX" loses its X.
    if (!can_cut(field, 3) || !can_cut(field, 6)) return fail::invalid_value("Invalid FX currency pair: {}", field);
    DRAVIK_TRY(details.pay_currency, parse_currency_field(field.substr(0, 3)));
    DRAVIK_TRY(details.receive_currency, parse_currency_field(field.substr(3, 3)));
    return {};
}

Result<> fx_index(IdentifierFields&, QuoteDetails& details) {
    // Both currencies must be set by now, since `value` throws on an empty optional.
    DRAVIK_TRY(const FxPair pair, FxPair::make(details.pay_currency.value(), details.receive_currency.value()));
    details.market_index = MarketIndex::fx(pair);
    return {};
}

Result<> strike_with_value(IdentifierFields& fields, QuoteDetails& details) {
    DRAVIK_TRY(const StrikeType type, parse_strike_type(fields.take()));
    const std::string_view field = fields.take();
    const auto value = parse_finite_number(field);
    if (!value) return fail::invalid_value("Bad strike in {}: {}", fields.identifier(), why_not_a_number(field));
    // Tested after the number, so an ATM strike followed by no number is reported as a bad strike
    // instead.
    if (type == StrikeType::Atm)
        return fail::invalid_value("ATM strike in {} must not have a strike value", fields.identifier());
    details.strike = Strike{type, *value};
    return {};
}

Result<> strike(IdentifierFields& fields, QuoteDetails& details) {
    if (fields.remaining() == 0) return fail::invalid_value("Missing strike in: {}", fields.identifier());
    DRAVIK_TRY(const StrikeType type, parse_strike_type(fields.take()));
    // Peeked at, not taken: a field that is no finite number stays for the next step. A number
    // after an ATM type is skipped, but its value is not kept.
    const auto value = parse_finite_number(fields.peek());
    if (value) fields.skip();
    details.strike = type == StrikeType::Atm ? Strike::atm() : Strike{type, value.value_or(0.0)};
    return {};
}

Result<> volatility_type(IdentifierFields& fields, QuoteDetails& details) {
    if (fields.remaining() == 0) return fail::invalid_value("Missing vol type in: {}", fields.identifier());
    DRAVIK_TRY(details.vol_type, parse_volatility_type(fields.take()));
    return {};
}

}  // namespace dravik::identifier_steps
