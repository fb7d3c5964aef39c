/*
 * Builds rate futures, FX forwards and equity forwards from worksheet arguments. The readers fill
 * a maker with agreed prices and parsed terms, and `construct` builds it against the context's
 * market and registers the result. Dates are read last, so a fault in an index or a currency is
 * reported before a missing date.
 */
#include "addin/functions/instruments/construction.hpp"
#include "addin/functions/instruments/contract_terms.hpp"
#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {
namespace {

// The price stays in quoted form and is not turned into a rate here. With a contract size of 2500,
// a move from 95.25 to 95.26 is 0.01 of a point, worth 25 in currency.
WorksheetResult<MakeRateFutures> read_rate_futures(const Call& call) {
    MakeRateFutures futures{.futures_price = call.number("futures_price"),
                            .contract_size = call.number("contract_size")};
    DRAVIK_TRY(futures.market_index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(futures.start, read_date_field(call, "start_date", "start_tenor"));
    // `read_term_into` does not fit, as the far date is called `end_date` here and is kept in
    // `end`; its tenor is still the argument `tenor`.
    DRAVIK_TRY(futures.end, read_date_field(call, "end_date", "tenor"));
    return futures;
}

// With EUR as base and USD as quote, a `forward_rate` of 1.10 means 1.10 USD for 1 EUR. The reader
// does not compare the two currencies and keeps their order as typed.
WorksheetResult<MakeFxForward> read_fx_forward(const Call& call) {
    MakeFxForward forward{.forward_price = call.number("forward_rate")};
    DRAVIK_TRY(forward.base_currency, parse_currency_input(call.text("base_currency")));
    DRAVIK_TRY(forward.quote_currency, parse_currency_input(call.text("quote_currency")));
    // One date is needed instead of a term: `delivery_date` or `delivery_tenor`, and not both.
    DRAVIK_TRY(forward.delivery, read_date_field(call, "delivery_date", "delivery_tenor"));
    return forward;
}

WorksheetResult<MakeEquityForward> read_equity_forward(const Call& call) {
    MakeEquityForward forward{.strike = call.number("strike")};
    DRAVIK_TRY(forward.market_index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(forward.currency, parse_currency_input(call.text("currency")));
    DRAVIK_TRY(forward.day_counter, parse_day_counter_input(call.text("day_counter")));
    DRAVIK_TRY(forward.delivery, read_date_field(call, "delivery_date", "delivery_tenor"));
    return forward;
}

}  // namespace

extern constexpr WorksheetFunction vj_instrument_rate_future = instrument_constructor({
    .name = "VJ.INSTRUMENT.RATE.FUTURES",
    .internal_name = "vj_instrument_rate_future",
    .body = construct<read_rate_futures>,
    .description = "Creates a native RateFutures contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("start_date"), takes::text("end_date"),
                   takes::text("market_index"),
                   takes::number("futures_price", "Traded price, 100 less the rate in percent: 95.25 for 4.75%"),
                   takes::number("contract_size", "Currency amount of one price point for one contract, e.g. 2500"),
                   takes::optional_text("start_tenor"), takes::optional_text("tenor")},
});

extern constexpr WorksheetFunction vj_instrument_fx_forward = instrument_constructor({
    .name = "VJ.INSTRUMENT.FX.FORWARD",
    .internal_name = "vj_instrument_fx_forward",
    .body = construct<read_fx_forward>,
    .description = "Creates a native FxForward contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("delivery_date"),
                   takes::text("base_currency"), takes::text("quote_currency"),
                   takes::number("forward_rate", "Agreed outright rate, in quote currency per unit of base currency"),
                   takes::optional_text("delivery_tenor")},
});

// `delivery_tenor` stands in for a blank `delivery_date`. Both must keep the names that
// `read_equity_forward` passes to `read_date_field`, since arguments are looked up by name.
extern constexpr WorksheetFunction vj_instrument_equity_forward = instrument_constructor({
    .name = "VJ.INSTRUMENT.EQUITY.FORWARD",
    .internal_name = "vj_instrument_equity_forward",
    .body = construct<read_equity_forward>,
    .description = "Creates a native EquityForward contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("delivery_date"),
                   takes::text("market_index"), takes::text("currency"),
                   takes::number("strike", "Agreed delivery price of one unit of the equity"),
                   takes::text("day_counter"), takes::optional_text("delivery_tenor")},
});

}  // namespace dravik::addin
