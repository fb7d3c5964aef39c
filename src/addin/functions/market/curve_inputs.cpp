/*
 * Defines curves in a context from worksheet arguments: from quotes, from zero rates, as a
 * composite of two other curves, or from credit quotes. Each body parses its arguments into a
 * configuration, which names its quotes by identifier, while the quotes themselves travel beside
 * it in the same contribution. The root context supplies the date for those quotes, and for zero
 * rates also the currency and the quote side. Every body ends in submit_context_input, with a
 * label of its own and the values whose change should replace the stored contribution.
 */
#include "addin/xl/curve_inputs.hpp"

#include <cstddef>

#include "addin/contexts/market_input_tables.hpp"
#include "addin/functions/market/context_addition.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/formats/configuration_forms.hpp"
#include "dravik/formats/quote_forms.hpp"
#include "dravik/quotes/quote_identifier.hpp"

namespace dravik::addin {
namespace {

// Shared by the quoted curve and the credit curve. The zero curve does not use it, because there
// the day counter is a required argument.
WorksheetResult<DayCounter> read_optional_day_counter(const Call& call) {
    return parse_day_counter_input(text_or(call.optional_text("day_counter"), "Actual360"));
}

// The arguments are checked before the root is looked up, and the quotes are read last because
// they need the root's date.
Answer add_context_curve(const Call& call) {
    CurveConfiguration curve;
    // The grid is kept after the quotes have been read from it, because it is also part of the
    // fingerprint.
    DRAVIK_TRY(const InputGrid table, read_quote_columns(call));
    DRAVIK_TRY(curve.day_counter, read_optional_day_counter(call));
    DRAVIK_TRY(curve.interpolator, parse_interpolator_input(text_or(call.optional_text("interpolator"), "LogLinear")));
    DRAVIK_TRY(curve.enable_extrapolation, read_flag_or(call["extrapolate"], false));
    DRAVIK_TRY(curve.market_index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(const PricingContext root, root_context_of(call));
    DRAVIK_TRY(CurveQuoteInputs inputs, read_curve_quote_inputs(root->evaluation_date(), table));
    // The identifiers go into the configuration before it is copied into the contribution below.
    // The quotes stay behind in inputs and are moved separately.
    curve.quotes = std::move(inputs.identifiers);
    // The configuration holds identifiers but no prices, so the table has to be fingerprinted with
    // it. If a mid moves from 0.041 to 0.042, curve stays equal and the table alone shows the
    // change. curve is copied and not moved, because the fingerprint still reads it.
    return submit_context_input(call, {curve, std::move(inputs.quotes)}, "curve", curve, table);
}

/// One quote for each pillar, on the side that the context reads.
WorksheetResult<CurveQuoteInputs> read_zero_rate_quotes(const Call& call, const MarketIndex& index,
                                                        std::span<const std::string> pillars,
                                                        std::span<const double> rates) {
    DRAVIK_TRY(const Compounding compounding, parse_compounding_input(call.text("compounding")));
    DRAVIK_TRY(const Frequency frequency, parse_frequency_input(call.text("frequency")));
    DRAVIK_TRY(const PricingContext root, root_context_of(call));

    CurveQuoteInputs inputs{.quotes = StoredQuotes(root->evaluation_date())};
    // The loop counts pillars and indexes rates with the same i, so both must have the same
    // length. add_context_zero_curve checks that before the call.
    for (std::size_t i = 0; i < pillars.size(); ++i) {
        // The field order and the underscores matter, because the text is parsed again on the next
        // step. For the pillar 1Y in USD it starts with ZeroRate_USD_, followed by the index
        // field, 1Y, the compounding and the frequency.
        inputs.identifiers.push_back(formatted("ZeroRate_{}_{}_{}_{}_{}", root->inputs().base_currency,
                                               identifier_field(index), pillars[i], compounding, frequency));
        // Parsing the finished identifier yields the details of the quote and also checks the
        // pillar: text that does not make a valid identifier ends the whole call here.
        DRAVIK_TRY(QuoteDetails details, parse_quote_identifier(inputs.identifiers.back()));
        // An identifier has no way to say that its index is an equity.
        details.market_index = index;
        // The rate is stored on a single side. In a context that reads Bid, a rate of 0.04 becomes
        // a bid, and mid and ask stay unset.
        inputs.quotes.insert({std::move(details), QuoteLevels::only(root->inputs().quote_level, rates[i])});
    }
    return inputs;
}

Answer add_context_zero_curve(const Call& call) {
    DRAVIK_TRY(const std::vector<std::string> pillars, read_text_list(call["pillars"], EmptyList::Refused));
    DRAVIK_TRY(const std::vector<double> rates, read_finite_number_list(call["rates"]));
    // Blank cells are skipped among the pillars but not accepted among the rates. Pillars 1Y,
    // blank, 5Y beside three rates therefore count as 2 against 3 and are refused, so that no rate
    // slides to another pillar.
    if (pillars.size() != rates.size()) return refuse("zero rates require equally sized, nonempty pillars and rates");

    CurveConfiguration curve;
    // The index has to be known first, since the identifiers of the zero rates are built from it.
    DRAVIK_TRY(curve.market_index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(CurveQuoteInputs inputs, read_zero_rate_quotes(call, curve.market_index, pillars, rates));
    DRAVIK_TRY(curve.day_counter, parse_day_counter_input(call.text("day_counter")));
    DRAVIK_TRY(curve.interpolator, parse_interpolator_input(call.text("interpolator")));
    DRAVIK_TRY(curve.enable_extrapolation, read_flag_or(call["extrapolate"], false));
    curve.quotes = std::move(inputs.identifiers);
    // Runs once all fields are set, the quote identifiers included, and before anything is
    // submitted.
    DRAVIK_CHECK(validate_curve_configuration(curve));
    // The identifiers inside curve already spell out pillars, compounding and frequency. The rates
    // appear in none of them, so they are fingerprinted separately.
    return submit_context_input(call, {curve, std::move(inputs.quotes)}, "zero", curve, rates);
}

// Refers to the base and spread curves by index and does not look them up, so their cells need not
// have been evaluated before this one. The contribution carries no quotes.
Answer add_context_composite_curve(const Call& call) {
    DRAVIK_TRY(const MarketIndex index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(const MarketIndex base, parse_market_index_input(call.text("base_index")));
    DRAVIK_TRY(const MarketIndex spread, parse_market_index_input(call.text("spread_index")));
    const CurveConfiguration curve = CurveConfiguration::composite(index, base, spread);
    DRAVIK_CHECK(validate_curve_configuration(curve));
    return submit_context_input(call, {curve}, "composite", curve);
}

Answer add_context_credit_curve(const Call& call) {
    DRAVIK_TRY(const InputGrid table, read_quote_columns(call));
    DRAVIK_TRY(const PricingContext root, root_context_of(call));
    DRAVIK_TRY(CurveQuoteInputs inputs, read_curve_quote_inputs(root->evaluation_date(), table));

    // The identifiers move into the configuration at once, while inputs.quotes is kept for the
    // contribution at the end. The recovery is taken unchecked here and tested below.
    CreditCurveConfiguration curve{.recovery = call.number("recovery"), .quotes = std::move(inputs.identifiers)};
    DRAVIK_TRY(curve.day_counter, read_optional_day_counter(call));
    DRAVIK_TRY(curve.premium_frequency,
               parse_frequency_input(text_or(call.optional_text("premium_frequency"), "Quarterly")));
    DRAVIK_TRY(curve.market_index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(curve.currency, parse_currency_input(call.text("currency")));
    DRAVIK_TRY(curve.discount_index, parse_market_index_input(call.text("discount_index")));
    DRAVIK_CHECK(validate_curve_quote_identifiers(curve.quotes));
    // Written as a negated range test so that NaN is refused as well: both comparisons are false
    // for it, which makes the condition true. The bounds 0 and 1 are accepted, 0.4 passes, and 40
    // entered as a percentage is refused.
    if (!(curve.recovery >= 0.0 && curve.recovery <= 1.0)) return refuse("recovery must be in [0, 1]");
    return submit_context_input(call, {curve, std::move(inputs.quotes)}, "credit", curve, table);
}

constexpr Parameter extrapolate = takes::anything(
    "extrapolate", "Optional TRUE lets the curve answer outside its pillars; omitted or blank defaults to FALSE");

// The default named in this text is applied in read_optional_day_counter; change both together.
constexpr Parameter optional_day_counter = takes::optional_text(
    "day_counter",
    "Optional day-count convention, for example Actual365 or Thirty360; omitted or blank defaults to "
    "Actual360");

}  // namespace

// Declares its own identifiers parameter instead of takes::identifiers, because here the array may
// be left out.
extern constexpr WorksheetFunction vj_context_add_curve = ContextAddition{
    .name = "VJ.CONTEXT.ADD.CURVE",
    .internal_name = "vj_context_add_curve",
    .body = add_context_curve,
    .description =
        "Defines a curve from separate identifier and quote-side arrays; omit identifiers to match context quotes",
    .parameters =
        {
            takes::root_context,
            takes::text("market_index"),
            takes::anything("identifiers",
                            "Optional quote-identifier array: scalar, row, column or spilled array; may be nonadjacent "
                            "to quote sides; all supplied arrays must have the same entry count; omitted, the curve "
                            "matches the context's quotes of its index"),
            takes::mid,
            takes::bid,
            takes::ask,
            optional_day_counter,
            takes::optional_text("interpolator",
                                 "Optional Linear, LogLinear or CubicSpline; omitted or blank defaults to LogLinear"),
            extrapolate,
        },
};

// Day counter, compounding, frequency and interpolator have no defaults here, unlike in the curve
// built from quotes.
extern constexpr WorksheetFunction vj_context_add_zero_curve = ContextAddition{
    .name = "VJ.CONTEXT.ADD.ZERO.CURVE",
    .internal_name = "vj_context_add_zero_curve",
    .body = add_context_zero_curve,
    .description = "Defines a curve in a context directly from zero rates at tenor or date pillars",
    .parameters =
        {
            takes::root_context,
            takes::text("market_index"),
            takes::anything("pillars", "Range of tenors such as 1Y, or of ISO date texts; blank cells are skipped"),
            takes::anything("rates", "Range with one annual zero rate for each pillar, as decimals and without blanks"),
            takes::text("day_counter"),
            takes::text("compounding"),
            takes::text("frequency"),
            takes::text("interpolator", "Required interpolation of the zero rates: Linear, LogLinear or CubicSpline"),
            extrapolate,
        },
};

extern constexpr WorksheetFunction vj_context_add_composite_curve = ContextAddition{
    .name = "VJ.CONTEXT.ADD.COMPOSITE.CURVE",
    .internal_name = "vj_context_add_composite_curve",
    .body = add_context_composite_curve,
    .description = "Defines a composite curve from base and spread curve indices in the same context",
    .parameters =
        {
            takes::root_context,
            takes::text("market_index"),
            takes::text("base_index"),
            takes::text("spread_index", "Index of the curve whose discount factors multiply those of the base curve"),
        },
};

extern constexpr WorksheetFunction vj_context_add_credit_curve = ContextAddition{
    .name = "VJ.CONTEXT.ADD.CREDIT.CURVE",
    .internal_name = "vj_context_add_credit_curve",
    .body = add_context_credit_curve,
    .description = "Defines a credit curve and its CDS quotes directly in a context",
    .parameters =
        {
            takes::root_context,
            takes::text("market_index"),
            takes::text("currency"),
            takes::text("discount_index"),
            takes::number("recovery"),
            takes::identifiers,
            takes::mid,
            takes::bid,
            takes::ask,
            optional_day_counter,
            takes::optional_text("premium_frequency",
                                 "Optional frequency of the quoted premiums, for example Semiannual or Monthly; "
                                 "omitted or blank defaults to Quarterly"),
        },
};

}  // namespace dravik::addin
