/*
 * Builds fixed-rate deposits, fixed-rate bonds and floating-rate notes from worksheet arguments. A
 * reader fills a maker from the call and stops at the first argument that cannot be parsed;
 * `construct` then names the maker, builds it against the context's market and registers the
 * contract. The order of the statements in a reader therefore decides which of several faults the
 * user sees.
 */
#include "addin/functions/instruments/construction.hpp"
#include "addin/functions/instruments/contract_terms.hpp"
#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {
namespace {

WorksheetResult<MakeFixedRateDeposit> read_deposit(const Call& call) {
    MakeFixedRateDeposit deposit{.notional = call.number("notional"), .rate = call.number("rate")};
    DRAVIK_TRY(deposit.rate_definition, read_rate_definition(call));
    DRAVIK_TRY(deposit.currency, parse_currency_input(call.text("currency")));
    // A blank or omitted index stays empty instead of being parsed, which leaves the choice of
    // discounting to the pricer.
    DRAVIK_TRY(deposit.discount_index,
               parse_unless_blank(call.optional_text("discount_index"), parse_market_index_input));
    // Dates come last, start before maturity, so a wrong currency is reported ahead of a missing
    // date.
    DRAVIK_CHECK(read_term_into(deposit, call));
    return deposit;
}

// Two frequencies are read here: `rate_frequency` goes into the rate definition, and
// `payment_frequency` stands by itself on the maker. They are not compared, so a Semiannual rate
// with Quarterly payments passes this reader.
WorksheetResult<MakeFixedRateBond> read_bond(const Call& call) {
    MakeFixedRateBond bond{.notional = call.number("notional"), .rate = call.number("coupon_rate")};
    DRAVIK_TRY(bond.rate_definition, read_rate_definition(call));
    DRAVIK_TRY(bond.currency, parse_currency_input(call.text("currency")));
    DRAVIK_TRY(bond.payment_frequency, parse_frequency_input(call.text("payment_frequency")));
    DRAVIK_TRY(bond.discount_index, parse_unless_blank(call.optional_text("discount_index"), parse_market_index_input));
    DRAVIK_CHECK(read_term_into(bond, call));
    return bond;
}

// A note carries a spread over a forward index in place of a rate, so no rate definition is read.
// `forward_index` and `payment_frequency` go to their parsers even when blank.
WorksheetResult<MakeFloatingRateNote> read_note(const Call& call) {
    MakeFloatingRateNote note{.notional = call.number("notional"), .spread = call.number("spread")};
    DRAVIK_TRY(note.currency, parse_currency_input(call.text("currency")));
    DRAVIK_TRY(note.forward_index, parse_market_index_input(call.text("forward_index")));
    DRAVIK_TRY(note.payment_frequency, parse_frequency_input(call.text("payment_frequency")));
    DRAVIK_CHECK(read_term_into(note, call));
    return note;
}

}  // namespace

// `instrument_constructor` sets the route, category, result and errors, so they are left out here;
// a value given for one of them would be overwritten. `start_date` and `maturity_date` are
// declared as plain texts, yet either may be blank when its tenor is filled: a blank
// `maturity_date` with a `tenor` of 5Y is accepted.
extern constexpr WorksheetFunction vj_instrument_fixed_deposit = instrument_constructor({
    .name = "VJ.INSTRUMENT.FIXED.RATE.DEPOSIT",
    .internal_name = "vj_instrument_fixed_deposit",
    .body = construct<read_deposit>,
    .description = "Creates a native FixedRateDeposit contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("start_date"),
                   takes::text("maturity_date"), takes::text("currency"),
                   takes::optional_text("discount_index", instrument_discount_index_help), takes::number("notional"),
                   takes::number("rate"), takes::text("day_counter"), takes::text("compounding"),
                   takes::text("rate_frequency"), takes::optional_text("start_tenor"), takes::optional_text("tenor")},
});

extern constexpr WorksheetFunction vj_instrument_fixed_bond = instrument_constructor({
    .name = "VJ.INSTRUMENT.FIXED.RATE.BOND",
    .internal_name = "vj_instrument_fixed_bond",
    .body = construct<read_bond>,
    .description = "Creates a native FixedRateBond contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("start_date"),
                   takes::text("maturity_date"), takes::text("currency"),
                   takes::optional_text("discount_index", instrument_discount_index_help), takes::number("notional"),
                   takes::number("coupon_rate"), takes::text("day_counter"), takes::text("compounding"),
                   takes::text("rate_frequency"), takes::text("payment_frequency"), takes::optional_text("start_tenor"),
                   takes::optional_text("tenor")},
});

extern constexpr WorksheetFunction vj_instrument_floating_note = instrument_constructor({
    .name = "VJ.INSTRUMENT.FLOATING.RATE.NOTE",
    .internal_name = "vj_instrument_floating_note",
    .body = construct<read_note>,
    .description = "Creates a native FloatingRateNote contract; use VJ.TRADE.CREATE for a position",
    .parameters =
        {takes::text("name"), takes::construction_context, takes::text("start_date"), takes::text("maturity_date"),
         takes::text("currency"), takes::text("forward_index"), takes::number("notional"), takes::number("spread"),
         takes::text(
             "payment_frequency",
             "Required frequency of the floating coupons, for example Quarterly or Semiannual; no blank-input default"),
         takes::optional_text("start_tenor"), takes::optional_text("tenor")},
});

}  // namespace dravik::addin
