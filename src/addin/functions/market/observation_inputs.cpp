/*
 * Turns worksheet arguments into market observations (single quotes, quote columns, FX rates and
 * fixings) and submits them as additions to a pricing context. Each body follows one path: read
 * and check the arguments, gather them into the store for their kind, then hand that store to
 * submit_context_input with a label and the inputs it came from. A failed DRAVIK_TRY ends the body
 * at once, so nothing is submitted after a refusal. Quotes need the root context first, because
 * their store is built from its evaluation date; FX rates and fixings are read without it.
 */
#include <cmath>
#include <memory>

#include "addin/contexts/market_input_tables.hpp"
#include "addin/functions/market/context_addition.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/formats/quote_forms.hpp"
#include "dravik/quotes/quote_identifier.hpp"

namespace dravik::addin {
namespace {

Answer add_context_quote(const Call& call) {
    const double value = call.number("value");
    // NaN and both infinities stop here, before any text is parsed or the context is looked up.
    if (!std::isfinite(value)) return refuse("quote value must be finite");
    DRAVIK_TRY(const QuoteLevel side, parse_quote_level_input(call.optional_text("level"), "level"));
    DRAVIK_TRY(QuoteDetails details, parse_quote_identifier(trim(call.text("identifier"))));
    DRAVIK_TRY(const PricingContext root, root_context_of(call));

    // The number goes to the chosen side alone: 0.03 with level Bid is stored as a bid of 0.03,
    // not as a mid. The details are moved out, so they must not be read below this line.
    const Quote quote{std::move(details), QuoteLevels::only(side, value)};
    StoredQuotes quotes(root->evaluation_date());
    quotes.insert(quote);
    // The store is moved away, but the quote itself was inserted without a move and is still
    // whole, so it can be passed on as the input behind this addition.
    return submit_context_input(call, {.quotes = std::move(quotes)}, "quote", quote);
}

Answer add_context_quotes(const Call& call) {
    DRAVIK_TRY(const InputGrid table, read_quote_columns(call));
    DRAVIK_TRY(const PricingContext root, root_context_of(call));
    DRAVIK_TRY(StoredQuotes quotes, read_quotes_table(root->evaluation_date(), table));
    return submit_context_input(call, {.quotes = std::move(quotes)}, "quotes", table);
}

Answer add_context_fx(const Call& call) {
    // The order of this list is the column order of the grid, and read_fx_table gets nothing but
    // the grid. With base and quote swapped, 1.10 for EUR/USD would be read as 1.10 for USD/EUR.
    DRAVIK_TRY(const InputGrid table,
               read_aligned_columns({call["base_currencies"], call["quote_currencies"], call["rates"]}));
    DRAVIK_TRY(std::vector<FxRateRecord> rates, read_fx_table(table));
    return submit_context_input(call, {std::move(rates)}, "fx", table);
}

Answer add_context_fixings(const Call& call) {
    // Index, date and value must stay in this order, as read_fixings_table sees only the grid.
    DRAVIK_TRY(const InputGrid table, read_aligned_columns({call["market_indices"], call["dates"], call["values"]}));
    DRAVIK_TRY(FixingStore fixings, read_fixings_table(table));
    // The store is moved into a shared pointer to const, so holders share one history and cannot
    // change it through that pointer.
    return submit_context_input(call, {std::make_shared<const FixingStore>(std::move(fixings))}, "fixings", table);
}

}  // namespace

// Without extern, a constexpr object at namespace scope has internal linkage and other translation
// units could not refer to it.
extern constexpr WorksheetFunction vj_context_add_quote = ContextAddition{
    .name = "VJ.CONTEXT.ADD.QUOTE",
    .internal_name = "vj_context_add_quote",
    .body = add_context_quote,
    .description = "Adds one quote identifier, finite value and explicit Mid, Bid or Ask level to a context",
    .parameters =
        {
            takes::root_context,
            takes::text("identifier"),
            takes::number("value", "Finite quote in its native units, for example 0.03 for a rate of 3%"),
            takes::optional_text("level", "Optional side that the value is for: Mid (default), Bid or Ask"),
        },
};

extern constexpr WorksheetFunction vj_context_add_quotes = ContextAddition{
    .name = "VJ.CONTEXT.ADD.QUOTES",
    .internal_name = "vj_context_add_quotes",
    .body = add_context_quotes,
    .description = "Adds separate identifier and Mid/Bid/Ask arrays to a context; each array can be a row or column",
    .parameters = {takes::root_context, takes::identifiers, takes::mid, takes::bid, takes::ask},
};

// The parameter names are also the lookup keys in add_context_fx, so a rename must be made in both
// places.
extern constexpr WorksheetFunction vj_context_add_fx = ContextAddition{
    .name = "VJ.CONTEXT.ADD.FX",
    .internal_name = "vj_context_add_fx",
    .body = add_context_fx,
    .description = "Adds FX spot rates from separate base-currency, quote-currency and rate arrays",
    .parameters =
        {
            takes::root_context,
            takes::anything("base_currencies", "Scalar, row or column of currency codes: EUR for the pair EUR/USD"),
            takes::anything("quote_currencies",
                            "Currency codes aligned with base_currencies: USD for the pair EUR/USD"),
            takes::anything("rates", "Positive spot rates aligned with base_currencies, in quote units per base unit"),
        },
};

extern constexpr WorksheetFunction vj_context_add_fixings = ContextAddition{
    .name = "VJ.CONTEXT.ADD.FIXINGS",
    .internal_name = "vj_context_add_fixings",
    .body = add_context_fixings,
    .description = "Adds fixing history from separate market-index, date and value arrays",
    .parameters =
        {
            takes::root_context,
            takes::anything("market_indices", "Scalar, row or column with the market index of each fixing"),
            takes::anything("dates", "Fixing dates aligned with market_indices, as ISO date text in YYYY-MM-DD format"),
            takes::anything("values", "Fixings aligned with market_indices, in the index's native units: 0.03 for 3%"),
        },
};

}  // namespace dravik::addin
