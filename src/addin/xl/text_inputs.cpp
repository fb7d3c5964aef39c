/*
 * Tidies the texts that users type and hands them to the library's parsers, so that stray spaces
 * do not matter. Quote levels, interpolators and prefixed market indices are recognised here, with
 * messages that name the accepted forms or the bad text. The last function settles a date given
 * either directly or as a tenor.
 */
#include "addin/xl/text_inputs.hpp"

#include <utility>

#include "addin/xl/spellings.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

std::optional<std::string_view> after_prefix(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix) ? std::optional(text.substr(prefix.size())) : std::nullopt;
}

/// The two sides of "EUR/USD", which ends the text of a market index of that kind.
WorksheetResult<std::pair<Currency, Currency>> parse_currencies(std::string_view currencies, std::string_view kind,
                                                                std::string_view index) {
    // Only the first slash divides, so "EUR/USD/X" passes "USD/X" on as the second currency.
    const std::size_t slash = currencies.find('/');
    if (slash == std::string_view::npos) return refuse("invalid {} market index '{}'", kind, index);
    // Each side is trimmed, so "EUR / USD" is read too. Unlike a currency typed alone, the sides
    // are not put in upper case.
    DRAVIK_TRY(const Currency first, parse_currency(trim(currencies.substr(0, slash))));
    DRAVIK_TRY(const Currency second, parse_currency(trim(currencies.substr(slash + 1))));
    return std::pair(first, second);
}

}  // namespace

std::string_view text_or(std::optional<std::string_view> text, std::string_view if_blank) {
    // Trimming serves only the test; a text with content is returned with its spaces. The result
    // is a view of one of the two arguments and lives no longer than it.
    return text && !trim(*text).empty() ? *text : if_blank;
}

WorksheetResult<Date> parse_iso_date(std::string_view text) {
    return Date::parse(trim(text));
}

WorksheetResult<Frequency> parse_frequency_input(std::string_view text) {
    return parse_frequency(trim(text));
}

WorksheetResult<DayCounter> parse_day_counter_input(std::string_view text) {
    return parse_day_counter(trim(text));
}

WorksheetResult<Compounding> parse_compounding_input(std::string_view text) {
    return parse_compounding(trim(text));
}

WorksheetResult<Currency> parse_currency_input(std::string_view text) {
    return parse_currency(to_upper(trim(text)));
}

WorksheetResult<QuoteLevel> parse_quote_level_input(std::optional<std::string_view> text, std::string_view name) {
    // The default is put in before the lookup, so a blank text gives Mid and only an unknown word
    // is refused.
    if (const auto level = enum_named_ignoring_case<QuoteLevel>(trim(text_or(text, "Mid")))) return *level;
    return refuse("{} must be Mid, Bid, or Ask", name);
}

WorksheetResult<TimeUnit> parse_time_unit_input(std::string_view text) {
    return parse_time_unit(trim(text));
}

WorksheetResult<Period> parse_period_input(std::string_view text) {
    return Period::parse(trim(text));
}

WorksheetResult<Interpolator> parse_interpolator_input(std::string_view text) {
    using enum Interpolator;
    // Just these spellings match: "Log-Linear" does, but "log  linear" with two spaces does not.
    constexpr Spelling<Interpolator> spellings[]{
        {"linear", Linear},
        {"loglinear", LogLinear},
        {"log-linear", LogLinear},
        {"log linear", LogLinear},
        {"cubicspline", CubicSpline},
        {"cubic-spline", CubicSpline},
        {"cubic spline", CubicSpline},
    };
    if (const auto interpolator = spelled(text, spellings)) return *interpolator;
    return refuse("invalid interpolator '{}'; use Linear, LogLinear, or CubicSpline", text);
}

WorksheetResult<MarketIndex> parse_market_index_input(std::string_view text) {
    // Trimming comes first because a prefix is sought only at the very start. What follows
    // "Equity:" or "Credit:" is passed on with any space after the colon.
    text = trim(text);
    if (const auto name = after_prefix(text, "Equity:")) return MarketIndex::equity(*name);
    if (const auto name = after_prefix(text, "Credit:")) return MarketIndex::credit(*name);
    if (const auto rest = after_prefix(text, "FX:")) {
        DRAVIK_TRY(const auto currencies, parse_currencies(*rest, "FX", text));
        // The pair is made first and can fail; the index is built from it only on success.
        return FxPair::make(currencies.first, currencies.second).map(MarketIndex::fx);
    }
    if (const auto rest = after_prefix(text, "Collateral:")) {
        DRAVIK_TRY(const auto currencies, parse_currencies(*rest, "collateral", text));
        return MarketIndex::collateral(currencies.first, currencies.second);
    }
    // A prefix in another case, such as "equity:", also ends up here.
    return MarketIndex::parse(text);
}

WorksheetResult<Date> read_date_or_tenor(std::optional<Date> date, std::optional<Period> tenor, Date base,
                                         const std::optional<BusinessDays>& business_days, std::string_view name) {
    // Refusing both at once keeps either from silently overriding the other.
    if (date && tenor) return refuse("supply {} or its tenor, not both", name);
    // A date given directly is returned as it is, with no move to a business day even when a
    // calendar is supplied.
    if (date) return *date;
    if (!tenor) return refuse("{} or its tenor is required", name);
    return business_days ? business_days->calendar.advance(base, *tenor, business_days->convention)
                         : base.advance(*tenor);
}

}  // namespace dravik::addin
