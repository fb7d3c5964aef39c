/*
 * Creates the root context to which the additions attach. The settings are parsed into a
 * MarketInputs, wrapped in MarketData and stored under the name that the caller chose. Later
 * additions and queries find it by the returned handle and read their date, currency and quote
 * level from it.
 */
#include "addin/contexts/pricing_context.hpp"
#include "addin/functions/declaration.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/formats/index_forms.hpp"
#include "dravik/formats/time_forms.hpp"

namespace dravik::addin {
namespace {

// Parsing comes first and storing last, so an invalid setting returns its error without touching
// the registry. The name is the key of the entry and is therefore not part of the fingerprint.
Answer create_context(const Call& call) {
    MarketInputs root;
    DRAVIK_TRY(root.quote_level, parse_quote_level_input(call.optional_text("quote_level"), "quote_level"));
    DRAVIK_TRY(const Date reference_date, parse_iso_date(call.text("reference_date")));
    DRAVIK_TRY(root.base_currency, parse_currency_input(call.text("base_currency")));
    DRAVIK_TRY(root.base_index, parse_market_index_input(call.text("base_index")));
    // The reference date enters the context through its quotes. The curve additions get it back
    // from evaluation_date() when they read their own quotes.
    root.quotes = StoredQuotes(reference_date);
    // value_or replaces an absent argument, so an explicit FALSE stays FALSE.
    root.anchor_fixings = call.optional_boolean("anchor_fixings").value_or(true);

    // The handle outlasts a change of these settings, because the inputs of the context are attached by it.
    return call.registry().store(
        call.text("name"), MarketData(root),
        fingerprint_inputs(reference_date, root.base_currency, root.base_index, root.quote_level, root.anchor_fixings),
        {.keep_revision = true});
}

}  // namespace

// The worksheet name says CREATE and the internal name says new, so neither can be derived from
// the other.
extern constexpr WorksheetFunction vj_context_new{
    .name = "VJ.CONTEXT.CREATE",
    .internal_name = "vj_context_new",
    .route = Route::Definition,
    .category = Category::Pricing,
    .body = create_context,
    .description = "Creates a stable workbook-scoped pricing context; additions update its owned market definitions",
    .parameters =
        {
            takes::text("name",
                        "Workbook-unique name for the stable root context; every CONTEXT.ADD cell for this market "
                        "references the returned handle"),
            takes::text("reference_date", "Valuation date of the market, as ISO date text in YYYY-MM-DD format"),
            takes::text("base_currency", "Currency in which values are reported, for example USD or EUR"),
            takes::text("base_index", "Index that collateral in the base currency earns, for example SOFR"),
            takes::optional_text("quote_level",
                                 "Optional Mid, Bid or Ask; omitted or blank defaults to Mid; a missing selected side "
                                 "raises an error"),
            takes::optional_boolean("anchor_fixings"),
        },
    .result = "Handle of the root context. It stays the same when the arguments or the additions change.",
    .errors = "#VALUE! for an invalid name, date, currency, index or quote level.",
};

}  // namespace dravik::addin
