/*
 * Reads four kinds of swap from worksheet arguments: fixed against floating, floating against
 * floating in one currency, and two cross-currency forms. Each reader copies the plain numbers
 * into a Make struct first, then parses the texts one by one and returns at the first refusal,
 * with the term read last. construct makes each reader the body of its worksheet function. A rate
 * definition is read just for the two swaps that have a fixed leg.
 */
#include "addin/functions/instruments/construction.hpp"
#include "addin/functions/instruments/contract_terms.hpp"
#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {
namespace {

// The notional is part of the contract here, unlike for a cap or a swaption, whose readers set
// 1.0. A trade may still give a notional of its own.
WorksheetResult<MakeSwap> read_swap(const Call& call) {
    MakeSwap swap{
        .notional = call.number("notional"), .fixed_rate = call.number("fixed_rate"), .spread = call.number("spread")};
    // Takes in day_counter, compounding and rate_frequency together. The payment frequencies of
    // the two legs are separate arguments, so a fixed rate may be quoted with one frequency and
    // paid with another.
    DRAVIK_TRY(swap.rate_definition, read_rate_definition(call));
    DRAVIK_TRY(swap.market_index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(swap.currency, parse_currency_input(call.text("currency")));
    DRAVIK_TRY(swap.fixed_leg_frequency, parse_frequency_input(call.text("fixed_leg_frequency")));
    DRAVIK_TRY(swap.floating_leg_frequency, parse_frequency_input(call.text("floating_leg_frequency")));
    // Writes the start and maturity, each from a date or a tenor, into swap itself. The parameters
    // start_date, maturity_date, start_tenor and tenor are therefore not named in this reader, but
    // the descriptor must keep them.
    DRAVIK_CHECK(read_term_into(swap, call));
    return swap;
}

// Both legs float, so there is no fixed rate to define and no day_counter or compounding argument.
// One notional and one currency serve both legs, while index, spread and frequency are given for
// each.
WorksheetResult<MakeBasisSwap> read_basis_swap(const Call& call) {
    MakeBasisSwap swap{.notional = call.number("notional"),
                       .pay_spread = call.number("pay_spread"),
                       .receive_spread = call.number("receive_spread")};
    // Pay and receive settle the direction of the contract. Exchanging the two indices without
    // their spreads and frequencies would give a different swap, not the same one seen from the
    // other side.
    DRAVIK_TRY(swap.pay_index, parse_market_index_input(call.text("pay_index")));
    DRAVIK_TRY(swap.receive_index, parse_market_index_input(call.text("receive_index")));
    DRAVIK_TRY(swap.currency, parse_currency_input(call.text("currency")));
    DRAVIK_TRY(swap.pay_frequency, parse_frequency_input(call.text("pay_frequency")));
    DRAVIK_TRY(swap.receive_frequency, parse_frequency_input(call.text("receive_frequency")));
    DRAVIK_CHECK(read_term_into(swap, call));
    return swap;
}

// The domestic leg pays the fixed rate and the foreign leg floats, so the domestic side has no
// index and the foreign side no fixed rate. The notionals are independent inputs: 1,100,000
// domestic against 1,000,000 foreign implies an exchange rate of 1.1, and this reader neither
// computes nor compares it.
WorksheetResult<MakeFixFloatCrossCurrencySwap> read_fix_float_cross_currency_swap(const Call& call) {
    MakeFixFloatCrossCurrencySwap swap{
        .domestic = {.notional = call.number("domestic_notional"), .fixed_rate = call.number("fixed_rate")},
        .foreign = {.notional = call.number("foreign_notional"), .spread = call.number("foreign_spread")},
    };
    DRAVIK_TRY(swap.domestic.currency, parse_currency_input(call.text("domestic_currency")));
    DRAVIK_TRY(swap.foreign.currency, parse_currency_input(call.text("foreign_currency")));
    DRAVIK_TRY(swap.foreign.index, parse_market_index_input(call.text("foreign_index")));
    // Stored on the domestic leg because that is the one with the fixed rate.
    DRAVIK_TRY(swap.domestic.rate_definition, read_rate_definition(call));
    DRAVIK_TRY(swap.domestic.frequency, parse_frequency_input(call.text("domestic_frequency")));
    DRAVIK_TRY(swap.foreign.frequency, parse_frequency_input(call.text("foreign_frequency")));
    // One term serves both legs, so it goes into the swap and not into domestic or foreign.
    DRAVIK_CHECK(read_term_into(swap, call));
    return swap;
}

// Same layout as the fixed-float reader, but each leg has an index and a spread. With no fixed
// rate, the rate definition is left out.
WorksheetResult<MakeFloatFloatCrossCurrencySwap> read_float_float_cross_currency_swap(const Call& call) {
    MakeFloatFloatCrossCurrencySwap swap{
        .domestic = {.notional = call.number("domestic_notional"), .spread = call.number("domestic_spread")},
        .foreign = {.notional = call.number("foreign_notional"), .spread = call.number("foreign_spread")},
    };
    DRAVIK_TRY(swap.domestic.currency, parse_currency_input(call.text("domestic_currency")));
    DRAVIK_TRY(swap.foreign.currency, parse_currency_input(call.text("foreign_currency")));
    DRAVIK_TRY(swap.domestic.index, parse_market_index_input(call.text("domestic_index")));
    DRAVIK_TRY(swap.foreign.index, parse_market_index_input(call.text("foreign_index")));
    DRAVIK_TRY(swap.domestic.frequency, parse_frequency_input(call.text("domestic_frequency")));
    DRAVIK_TRY(swap.foreign.frequency, parse_frequency_input(call.text("foreign_frequency")));
    DRAVIK_CHECK(read_term_into(swap, call));
    return swap;
}

}  // namespace

// notional, fixed_rate and spread are required numbers, so a swap without a spread still needs an
// explicit 0.
extern constexpr WorksheetFunction vj_instrument_swap = instrument_constructor({
    .name = "VJ.INSTRUMENT.SWAP",
    .internal_name = "vj_instrument_swap",
    .body = construct<read_swap>,
    .description = "Creates a native Swap contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("start_date"),
                   takes::text("maturity_date"), takes::text("currency"), takes::text("market_index"),
                   takes::number("notional"), takes::number("fixed_rate"), takes::number("spread"),
                   takes::text("day_counter"), takes::text("compounding"), takes::text("rate_frequency"),
                   takes::text("fixed_leg_frequency"), takes::text("floating_leg_frequency"),
                   takes::optional_text("start_tenor"), takes::optional_text("tenor")},
});

// The two spreads belong to their own legs and are not netted here: pay_spread 0.001 with
// receive_spread 0.003 stays as two numbers.
extern constexpr WorksheetFunction vj_instrument_basis_swap = instrument_constructor({
    .name = "VJ.INSTRUMENT.BASIS.SWAP",
    .internal_name = "vj_instrument_basis_swap",
    .body = construct<read_basis_swap>,
    .description = "Creates a native BasisSwap contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("start_date"),
                   takes::text("maturity_date"), takes::text("currency"), takes::text("pay_index"),
                   takes::text("receive_index"), takes::number("notional"), takes::number("pay_spread"),
                   takes::number("receive_spread"), takes::text("pay_frequency"), takes::text("receive_frequency"),
                   takes::optional_text("start_tenor"), takes::optional_text("tenor")},
});

// Carries day_counter, compounding and rate_frequency for the domestic fixed leg;
// read_rate_definition depends on these three being declared.
extern constexpr WorksheetFunction vj_instrument_xccy_fix_float = instrument_constructor({
    .name = "VJ.INSTRUMENT.XCCY.FIX.FLOAT",
    .internal_name = "vj_instrument_xccy_fix_float",
    .body = construct<read_fix_float_cross_currency_swap>,
    .description = "Creates a native FixFloatCrossCurrencySwap contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("start_date"),
                   takes::text("maturity_date"), takes::text("domestic_currency"), takes::text("foreign_currency"),
                   takes::text("foreign_index"), takes::number("domestic_notional"), takes::number("foreign_notional"),
                   takes::number("fixed_rate"), takes::number("foreign_spread"), takes::text("day_counter"),
                   takes::text("compounding"), takes::text("rate_frequency"), takes::text("domestic_frequency"),
                   takes::text("foreign_frequency"), takes::optional_text("start_tenor"),
                   takes::optional_text("tenor")},
});

// Each domestic argument is followed by its foreign counterpart. Formulas pass them by position,
// so a changed order would swap the legs of existing sheets without a type error.
extern constexpr WorksheetFunction vj_instrument_xccy_float_float = instrument_constructor({
    .name = "VJ.INSTRUMENT.XCCY.FLOAT.FLOAT",
    .internal_name = "vj_instrument_xccy_float_float",
    .body = construct<read_float_float_cross_currency_swap>,
    .description = "Creates a native FloatFloatCrossCurrencySwap contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("start_date"),
                   takes::text("maturity_date"), takes::text("domestic_currency"), takes::text("foreign_currency"),
                   takes::text("domestic_index"), takes::text("foreign_index"), takes::number("domestic_notional"),
                   takes::number("foreign_notional"), takes::number("domestic_spread"), takes::number("foreign_spread"),
                   takes::text("domestic_frequency"), takes::text("foreign_frequency"),
                   takes::optional_text("start_tenor"), takes::optional_text("tenor")},
});

}  // namespace dravik::addin
