/*
 * Parses a quote identifier with a table of grammars instead of one function for each instrument.
 * The first field picks a `Grammar`, whose field counts are checked before anything else is read.
 * Its steps then run in order over one shared `IdentifierFields`, each taking what it needs from
 * the front and writing to the `QuoteDetails`. The order of the steps is therefore the order of
 * the fields in the text, and the first step that fails ends the parse.
 */
#include "dravik/quotes/quote_identifier.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string>

#include "dravik/core/text.hpp"
#include "dravik/quotes/identifier_fields.hpp"
#include "dravik/quotes/identifier_steps.hpp"

namespace dravik {
namespace {

using namespace identifier_steps;
using enum QuoteInstrumentType;

constexpr Step currency = required<parse_currency_field, &QuoteDetails::currency>;
// One field is stored in two members, so the `currency` of a cross-currency swap is that of its
// pay leg.
constexpr Step pay_currency = required<parse_currency_field, &QuoteDetails::pay_currency, &QuoteDetails::currency>;
constexpr Step receive_currency = required<parse_currency_field, &QuoteDetails::receive_currency>;

constexpr Step market_index = any_text<MarketIndex::parse, &QuoteDetails::market_index>;
constexpr Step secondary_index = any_text<MarketIndex::parse, &QuoteDetails::secondary_market_index>;
// Equity and credit names share the `market_index` member with rate indices; only the way the
// `MarketIndex` is made differs. The cds grammar reads its name before the currency, as in
// "cds_NAME_USD_5Y".
constexpr Step equity_name = any_text<MarketIndex::equity, &QuoteDetails::market_index>;
constexpr Step credit_name = any_text<MarketIndex::credit, &QuoteDetails::market_index>;

constexpr Step tenor = required<parse_period_field, &QuoteDetails::tenor>;
constexpr Step index_tenor = required<parse_period_field, &QuoteDetails::index_tenor>;
constexpr Step expiry = required<parse_period_field, &QuoteDetails::option_expiry>;
// FX and equity options have one period in their identifiers, which serves as both expiry and
// tenor. A swaption has two, and reads them with `expiry` and then `tenor`.
constexpr Step expiry_and_tenor = required<parse_period_field, &QuoteDetails::option_expiry, &QuoteDetails::tenor>;

// An empty field keeps the place of a skipped one: in "swap_USD_SOFR_5Y__X" the pay frequency is
// left alone and X goes to the receive frequency.
constexpr Step pay_frequency = unless_empty<parse_frequency, &QuoteDetails::pay_leg_frequency>;
constexpr Step receive_frequency = unless_empty<parse_frequency, &QuoteDetails::receive_leg_frequency>;
// For grammars where the field may be left out without an empty one in its place. A swaption of
// seven fields has its strike right after its tenor, so the two frequency steps between them must
// leave that field for `strike`.
constexpr Step pay_frequency_if_any = if_recognised<parse_frequency, &QuoteDetails::pay_leg_frequency>;
constexpr Step receive_frequency_if_any = if_recognised<parse_frequency, &QuoteDetails::receive_leg_frequency>;
// Runs before `bond_strategy`, whose parser fails on a number.
constexpr Step coupon_if_any = if_recognised<parse_finite_number, &QuoteDetails::coupon_rate>;

// The grammar decides where trailing day counters go: a basis swap fills the pay and receive
// members, a fix-float cross-currency swap the fixed and floating ones, and a bond `day_counter`
// and then `yield_day_counter`.
constexpr Step day_counter = day_counter_into<&QuoteDetails::day_counter>;
constexpr Step fixed_day_counter = day_counter_into<&QuoteDetails::fixed_day_counter>;
constexpr Step floating_day_counter = day_counter_into<&QuoteDetails::floating_day_counter>;
constexpr Step pay_day_counter = day_counter_into<&QuoteDetails::pay_day_counter>;
constexpr Step receive_day_counter = day_counter_into<&QuoteDetails::receive_day_counter>;
constexpr Step yield_day_counter = day_counter_into<&QuoteDetails::yield_day_counter>;

constexpr Step option_strategy = required<parse_option_strategy, &QuoteDetails::option_strategy>;
// A bond may leave its strategy out, whereas a caplet or an FX forward must name one.
constexpr Step bond_strategy = unless_empty<parse_bond_calibration_strategy, &QuoteDetails::bond_calibration_strategy>;
constexpr Step fx_forward_strategy =
    required<parse_fx_forward_calibration_strategy, &QuoteDetails::fx_forward_calibration_strategy>;

/// One kind of identifier. Its counts include the keyword, and fields that no step reads are ignored.
struct Grammar {
    // Must be in lower case, because the parser lowers the first field before it compares.
    std::string_view keyword;
    QuoteInstrumentType instrument;
    // Both limits are inclusive. The fewest are the keyword and the fields that must be there:
    // four for "swap_USD_SOFR_5Y".
    std::size_t fewest_fields;
    std::size_t most_fields;
    // Starts the error message; the parser adds a colon and the whole identifier.
    std::string_view wrong_count;
    // In field order. Eleven is the length of the longest list, the swaption's; a shorter list
    // leaves the places at its end empty, and the parser skips them. A longer grammar needs a
    // larger array.
    std::array<Step, 11> steps;
};

// As an upper limit it lets any number of fields through the count check. In the table below, the
// number given to `at_most_remaining` equals the count of day counter steps after it, so the two
// change together. Rows are found by keyword, so their order is free.
constexpr auto unbounded = std::numeric_limits<std::size_t>::max();

// clang-format off
constexpr auto grammars = std::to_array<Grammar>({
    {"discountfactor", DiscountFactor, 4, 4, "Invalid direct curve quote identifier",
     {currency, market_index, maturity_or_tenor}},
    {"zerorate", ZeroRate, 4, 7, "Invalid direct curve quote identifier",
     {currency, market_index, maturity_or_tenor, zero_rate_compounding, day_counter}},

    {"fixedratedeposit", FixedRateDeposit, 4, 5, "FixedRateDeposit identifier requires four or five fields",
     {currency, market_index, tenor, day_counter}},
    {"future", Future, 4, 5, "Future identifier requires four or five fields",
     {currency, market_index, contract_code, day_counter}},
    {"convexityadjustment", ConvexityAdjustment, 4, unbounded, "ConvexityAdjustment identifier too short",
     {currency, market_index, contract_code}},
    {"fixedratebond", FixedRateBond, 4, unbounded, "FixedRateBond identifier too short",
     {currency, market_index, tenor, pay_frequency_if_any, coupon_if_any, bond_strategy,
      at_most_remaining<2>, day_counter, yield_day_counter}},
    {"cds", Cds, 4, 5, "Cds identifier requires four or five fields",
     {credit_name, currency, tenor, day_counter}},

    {"ois", OIS, 4, unbounded, "OIS identifier too short",
     {currency, market_index, tenor, pay_frequency, receive_frequency, ois_conventions}},
    {"swap", Swap, 4, 9, "Swap identifier requires four to nine fields",
     {currency, market_index, tenor, pay_frequency, receive_frequency, swap_settlement_days,
      swap_fixed_day_counter, floating_day_counter}},
    {"basisswap", BasisSwap, 5, 9, "BasisSwap identifier too short",
     {currency, market_index, secondary_index, tenor, pay_frequency, receive_frequency,
      pay_day_counter, receive_day_counter}},
    {"fixfloatcrosscurrencyswap", FixFloatCrossCurrencySwap, 5, 9, "FixFloatCrossCurrencySwap identifier too short",
     {pay_currency, market_index, receive_currency, tenor, pay_frequency, receive_frequency,
      fixed_day_counter, floating_day_counter}},
    {"floatfloatcrosscurrencyswap", FloatFloatCrossCurrencySwap, 6, 10,
     "FloatFloatCrossCurrencySwap identifier too short",
     {pay_currency, market_index, secondary_index, receive_currency, tenor, pay_frequency, receive_frequency,
      pay_day_counter, receive_day_counter}},

    {"fxforward", FxForward, 4, 4, "FxForward identifier must contain a calibration strategy",
     {currency_pair, tenor, fx_forward_strategy}},
    {"fxcall", FxCall, 5, unbounded, "FxCall identifier too short",
     {currency_pair, expiry_and_tenor, strike_with_value, fx_index}},
    {"fxput", FxPut, 5, unbounded, "FxPut identifier too short",
     {currency_pair, expiry_and_tenor, strike_with_value, fx_index}},
    {"equitycall", EquityCall, 6, unbounded, "Call identifier too short",
     {currency, equity_name, expiry_and_tenor, strike_with_value}},
    {"equityput", EquityPut, 6, unbounded, "Put identifier too short",
     {currency, equity_name, expiry_and_tenor, strike_with_value}},

    {"swaption", EuropeanSwaption, 7, unbounded, "Swaption identifier too short",
     {currency, market_index, expiry, tenor, pay_frequency_if_any, receive_frequency_if_any, strike, volatility_type,
      at_most_remaining<2>, fixed_day_counter, floating_day_counter}},
    {"capfloor", CapFloor, 6, unbounded, "CapFloor identifier too short",
     {currency, market_index, tenor, pay_frequency_if_any, strike, volatility_type,
      at_most_remaining<1>, day_counter}},
    {"capletfloorlet", CapletFloorlet, 8, unbounded, "CapletFloorlet identifier too short",
     {currency, market_index, index_tenor, expiry, strike, option_strategy, volatility_type,
      at_most_remaining<1>, day_counter}},
});
// clang-format on

static_assert(grammars.size() == enum_values<QuoteInstrumentType>.size());

}  // namespace

// For "swap_USD_SOFR_5Y" the keyword "swap" is found, four fields lie within 4 to 9, and the first
// three steps read USD, SOFR and 5Y. The other five steps still run with no field left, so a step
// for an optional field must accept that.
Result<QuoteDetails> parse_quote_identifier(std::string_view identifier, std::string_view separator) {
    IdentifierFields fields(identifier, separator);
    // Comes before the lookup, so "swap_USD" is reported as too short whatever its keyword. Three
    // fields pass here but fail the grammar's own count, which is at least four.
    if (fields.size() < 3) return fail::invalid_value("Identifier has fewer than 3 parts: {}", identifier);

    // Moves past the keyword, so that the first step starts at the second field. `size()` still
    // counts the keyword afterwards, as the limits in the table do.
    const std::string keyword = to_lower(fields.take());
    const auto grammar = std::ranges::find(grammars, keyword, &Grammar::keyword);
    if (grammar == grammars.end()) return fail::invalid_value("Unknown instrument type in identifier: {}", keyword);
    if (fields.size() < grammar->fewest_fields || fields.size() > grammar->most_fields)
        return fail::invalid_value("{}: {}", grammar->wrong_count, identifier);

    // Keeps the identifier as the caller spelled it; only the keyword was lowered.
    QuoteDetails details{.identifier = std::string(identifier), .instrument = grammar->instrument};
    for (const Step step : grammar->steps)
        if (step) DRAVIK_CHECK(step(fields, details));
    return details;
}

}  // namespace dravik
