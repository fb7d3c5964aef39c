/*
 * Builds credit default swaps from worksheet arguments: the reader fills a maker from the call,
 * ending at the first fault, and `construct` builds the contract and registers it under the name
 * given.
 */
#include "addin/functions/instruments/construction.hpp"
#include "addin/functions/instruments/contract_terms.hpp"
#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {
namespace {

WorksheetResult<MakeCreditDefaultSwap> read_credit_default_swap(const Call& call) {
    // Both numbers reach the maker unscaled, so a recovery of 40% must arrive as 0.4; this reader
    // does not test its range.
    MakeCreditDefaultSwap swap{.spread = call.number("spread"), .recovery = call.number("recovery")};
    DRAVIK_TRY(swap.credit_index, parse_market_index_input(call.text("credit_index")));
    // Unlike the deposit's and the bond's, this index does not pass through `parse_unless_blank`:
    // an empty text is handed to the parser as it stands.
    DRAVIK_TRY(swap.discount_index, parse_market_index_input(call.text("discount_index")));
    DRAVIK_TRY(swap.currency, parse_currency_input(call.text("currency")));
    DRAVIK_TRY(swap.premium_frequency, parse_frequency_input(call.text("premium_frequency")));
    DRAVIK_TRY(swap.day_counter, parse_day_counter_input(call.text("day_counter")));
    DRAVIK_CHECK(read_term_into(swap, call));
    return swap;
}

}  // namespace

// No notional is among the arguments; the quantity of a position is given to VJ.TRADE.CREATE.
extern constexpr WorksheetFunction vj_instrument_cds = instrument_constructor({
    .name = "VJ.INSTRUMENT.CDS",
    .internal_name = "vj_instrument_cds",
    .body = construct<read_credit_default_swap>,
    .description = "Creates a native CreditDefaultSwap contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("start_date"),
                   takes::text("maturity_date"),
                   takes::text("credit_index", "Credit index of the reference entity, for example Credit:ACME"),
                   takes::text("discount_index",
                               "Discount index, for example SOFR, whose curve the context must hold; the pricer's "
                               "discount policy chooses the curve that discounts, and \"\" leaves the choice to it "
                               "alone"),
                   takes::text("currency"), takes::number("spread"),
                   takes::number("recovery",
                                 "Recovery rate as a decimal from 0 up to but excluding 1, for example 0.4 for 40%"),
                   takes::text("premium_frequency"), takes::text("day_counter"), takes::optional_text("start_tenor"),
                   takes::optional_text("tenor")},
});

}  // namespace dravik::addin
