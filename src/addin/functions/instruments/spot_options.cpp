/*
 * Reads FX and equity European options from worksheet arguments into Make structs, with construct
 * turning each reader into the body of its worksheet function. Both readers take an absolute
 * strike, an option type, a day counter and an expiry given as a date or a tenor. They differ in
 * the underlying, which is a currency pair in one and a market index in the other. Neither sets a
 * notional.
 */
#include "addin/functions/instruments/construction.hpp"
#include "addin/functions/instruments/contract_terms.hpp"
#include "addin/xl/contract_inputs.hpp"
#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {
namespace {

WorksheetResult<MakeFxEuropeanOption> read_fx_option(const Call& call) {
    MakeFxEuropeanOption option{.strike = Strike::absolute(call.number("strike"))};
    DRAVIK_TRY(option.base_currency, parse_currency_input(call.text("base_currency")));
    DRAVIK_TRY(option.quote_currency, parse_currency_input(call.text("quote_currency")));
    DRAVIK_TRY(option.option_type, parse_option_type_input(call.text("option_type")));
    // Has to follow both currency parses, because it dereferences the two fields. Two valid
    // currencies are not enough: FxPair::make can refuse the pair itself, and that ends the read
    // as well.
    DRAVIK_TRY(option.fx_pair, FxPair::make(*option.base_currency, *option.quote_currency));
    DRAVIK_TRY(option.day_counter, parse_day_counter_input(call.text("day_counter")));
    DRAVIK_TRY(option.expiry, read_date_field(call, "expiry_date", "expiry_tenor"));
    return option;
}

WorksheetResult<MakeEquityEuropeanOption> read_equity_option(const Call& call) {
    MakeEquityEuropeanOption option{.strike = Strike::absolute(call.number("strike"))};
    DRAVIK_TRY(option.market_index, parse_market_index_input(call.text("market_index")));
    // The currency is an argument of its own and is not derived from the index.
    DRAVIK_TRY(option.currency, parse_currency_input(call.text("currency")));
    DRAVIK_TRY(option.option_type, parse_option_type_input(call.text("option_type")));
    DRAVIK_TRY(option.day_counter, parse_day_counter_input(call.text("day_counter")));
    DRAVIK_TRY(option.expiry, read_date_field(call, "expiry_date", "expiry_tenor"));
    return option;
}

}  // namespace

// With EUR as base and USD as quote, a strike of 1.10 means 1.10 USD for one EUR. Entering the
// currencies the other way round calls for the inverse, about 0.909.
extern constexpr WorksheetFunction vj_instrument_fx_option = instrument_constructor({
    .name = "VJ.INSTRUMENT.FX.OPTION",
    .internal_name = "vj_instrument_fx_option",
    .body = construct<read_fx_option>,
    .description = "Creates a native FxEuropeanOption contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("expiry_date"),
                   takes::text("base_currency"), takes::text("quote_currency"),
                   takes::number("strike", "Absolute strike, in quote currency per unit of base currency"),
                   takes::text("option_type"), takes::text("day_counter"), takes::optional_text("expiry_tenor")},
});

// The strike is per unit of the equity, so it does not change with the size of a position.
extern constexpr WorksheetFunction vj_instrument_equity_option = instrument_constructor({
    .name = "VJ.INSTRUMENT.EQUITY.OPTION",
    .internal_name = "vj_instrument_equity_option",
    .body = construct<read_equity_option>,
    .description = "Creates a native EquityEuropeanOption contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("expiry_date"),
                   takes::text("market_index"), takes::text("currency"),
                   takes::number("strike", "Absolute strike price of one unit of the equity"),
                   takes::text("option_type"), takes::text("day_counter"), takes::optional_text("expiry_tenor")},
});

}  // namespace dravik::addin
