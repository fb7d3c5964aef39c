/*
 * Answers worksheet questions about a context without adding to it. Functions that depend on
 * additions, such as quotes, fixings and index lists, go through assembled_context. Those that
 * report the root's own settings go through stored_context, which reads the registry entry
 * directly. The four index lists share one body and one declaration template, told apart by a
 * pointer to the MarketInputs member they walk.
 */
#include <optional>
#include <set>
#include <string>

#include "addin/contexts/pricing_context.hpp"
#include "addin/functions/declaration.hpp"
#include "addin/xl/readers.hpp"
#include "addin/xl/result_table.hpp"
#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {
namespace {

// Resolves the handle together with what was added to the context, so conflicting inputs surface
// here as an error of the calling function.
WorksheetResult<PricingContext> assembled_context(const Call& call) {
    return resolve_context(call.registry(), call.text("context"));
}

// Reads the root entry as registered and leaves resolve_context out. Use it for values fixed when
// the context was created; a quote or configuration added by another cell has to be read through
// assembled_context.
WorksheetResult<PricingContext> stored_context(const Call& call) {
    return call.registry().get<MarketData>(call.text("context"));
}

Answer quote_side(const Call& call) {
    // The side comes from this call and not from the context. On a context created with Bid, a
    // call without a level still reads Mid.
    DRAVIK_TRY(const QuoteLevel side, parse_quote_level_input(call.optional_text("level"), "level"));
    DRAVIK_TRY(const PricingContext context, assembled_context(call));
    // The lookup yields null for an identifier that the context does not hold, so the check has to
    // come before levels is read.
    const Quote* quote = context->inputs().quotes.get(call.text("identifier"));
    if (!quote) return refuse("quote not found: {}", call.text("identifier"));
    // The result of level() is passed on as it is, so a side that was not supplied becomes the
    // cell's error and no other side takes its place.
    return quote->levels.level(side);
}

Answer stored_fixing(const Call& call) {
    DRAVIK_TRY(const MarketIndex index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(const Date date, parse_iso_date(call.text("date")));
    DRAVIK_TRY(const PricingContext context, assembled_context(call));
    // The date is handed over unchanged. There is no search for an earlier fixing, so a date
    // without one ends in an error.
    return context->fixing(index, date);
}

Answer quote_level(const Call& call) {
    DRAVIK_TRY(const PricingContext context, stored_context(call));
    return to_string(context->inputs().quote_level);
}

Answer evaluation_date(const Call& call) {
    DRAVIK_TRY(const PricingContext context, stored_context(call));
    return to_string(context->evaluation_date());
}

Answer snapshot_timestamp(const Call& call) {
    DRAVIK_TRY(const PricingContext context, stored_context(call));
    const std::optional<Timestamp> timestamp = context->snapshot_timestamp();
    // A context without a timestamp is a normal case and gives empty text, not an error. A formula
    // can therefore test for it by comparing with "".
    return timestamp ? to_string(*timestamp) : std::string();
}

// The member pointer is a template argument and not a function argument, because a worksheet body
// must be a plain function taking just the call. Each list gets its own instance. The elements of
// the member need a market_index that to_string accepts.
template <auto configurations>
Answer configured_indices(const Call& call) {
    // The layout is read before the context is assembled, so a bad transpose flag is reported
    // first.
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    DRAVIK_TRY(const PricingContext context, assembled_context(call));
    // The set both sorts and removes duplicates. Configurations for SOFR, ESTR and SOFR again
    // would give two rows, ESTR and then SOFR, if the indices print that way. The order is that of
    // the texts, not the order of the additions.
    std::set<std::string> indices;
    for (const auto& configuration : context->inputs().*configurations)
        indices.insert(to_string(configuration.market_index));
    return spill_text_column(indices, layout.transpose);
}

// Shared by the functions that read through stored_context, whose failures come from the handle
// alone.
constexpr std::string_view handle_errors = "#VALUE! for a malformed, missing, stale or wrong-type handle.";

// Builds the declaration and picks the matching instance of configured_indices from the same
// member pointer, so that the list shown and the function registered for it cannot drift apart.
// What a caller supplies besides the pointer is text.
template <auto configurations>
constexpr WorksheetFunction index_list(std::string_view name, std::string_view internal_name,
                                       std::string_view description) {
    return {
        .name = name,
        .internal_name = internal_name,
        .route = Route::Engine,
        .category = Category::Pricing,
        .body = configured_indices<configurations>,
        .description = description,
        .parameters = {takes::text("context"), takes::transpose},
        .result = "One-column spill of sorted, distinct market indices, without a header; the empty text for none.",
        .errors = "#VALUE! for an invalid context or transpose flag, or for inputs of the context that conflict.",
    };
}

}  // namespace

extern constexpr WorksheetFunction vj_context_quote{
    .name = "VJ.CONTEXT.QUOTE",
    .internal_name = "vj_context_quote",
    .route = Route::Engine,
    .category = Category::Pricing,
    .body = quote_side,
    .description = "Reads a quote side from a prepared context; missing sides never fall back",
    .parameters = {takes::text("context"), takes::text("identifier"),
                   takes::optional_text("level",
                                        "Optional Mid, Bid or Ask; omitted or blank defaults to Mid, whichever side "
                                        "the context is built from")},
    .result = "The side's value as it was added, in the quote's native units.",
    .errors = "#VALUE! for an invalid context or level, an unknown identifier, or a side that was not supplied.",
};

// The index and date are parsed before the context is resolved, so an error in either is reported
// ahead of one in the context.
extern constexpr WorksheetFunction vj_context_fixing{
    .name = "VJ.CONTEXT.FIXING",
    .internal_name = "vj_context_fixing",
    .route = Route::Engine,
    .category = Category::Pricing,
    .body = stored_fixing,
    .description = "Reads an exact historical fixing from a prepared context in the index's native units",
    .parameters = {takes::text("context"), takes::text("market_index"), takes::text("date")},
    .result = "The fixing that was added for exactly that date.",
    .errors = "#VALUE! for an invalid context, index or date, or a fixing that was not supplied.",
};

extern constexpr WorksheetFunction vj_context_quote_level{
    .name = "VJ.CONTEXT.QUOTE.LEVEL",
    .internal_name = "vj_context_quote_level",
    .route = Route::Engine,
    .category = Category::Pricing,
    .body = quote_level,
    .description = "Returns the quote side used for market construction: Mid, Bid, or Ask",
    .parameters = {takes::text("context")},
    .result = "The text Mid, Bid or Ask.",
    .errors = handle_errors,
};

extern constexpr WorksheetFunction vj_context_evaluation_date{
    .name = "VJ.CONTEXT.EVALUATION.DATE",
    .internal_name = "vj_context_evaluation_date",
    .route = Route::Engine,
    .category = Category::Pricing,
    .body = evaluation_date,
    .description = "Returns the context's valuation date from its market quote reference date",
    .parameters = {takes::text("context")},
    .result = "ISO date text, not a date serial number.",
    .errors = handle_errors,
};

// Unlike the quote level and the evaluation date, this value can be absent, which is why its
// result text names the empty case.
extern constexpr WorksheetFunction vj_context_snapshot_timestamp{
    .name = "VJ.CONTEXT.SNAPSHOT.TIMESTAMP",
    .internal_name = "vj_context_snapshot_timestamp",
    .route = Route::Engine,
    .category = Category::Pricing,
    .body = snapshot_timestamp,
    .description =
        "Returns the matched snapshot timestamp in UTC, or empty text for a context without historical provenance",
    .parameters = {takes::text("context")},
    .result = "RFC 3339 text with the offset +00:00, or empty text for a context of VJ.CONTEXT.CREATE.",
    .errors = handle_errors,
};

// The list is taken from the curve definitions in the inputs. The query itself asks for no curve,
// so an index in the list is no proof that VJ.CURVE.GET can build it.
extern constexpr WorksheetFunction vj_context_curves = index_list<&MarketInputs::curve_configurations>(
    "VJ.CONTEXT.CURVES", "vj_context_curves", "Spills discount-curve indices constructed in a PricingContext");

extern constexpr WorksheetFunction vj_context_vol_surfaces =
    index_list<&MarketInputs::volatility_surface_configurations>(
        "VJ.CONTEXT.VOL.SURFACES", "vj_context_vol_surfaces",
        "Spills volatility-surface indices constructed in a PricingContext");

extern constexpr WorksheetFunction vj_context_vol_cubes = index_list<&MarketInputs::volatility_cube_configurations>(
    "VJ.CONTEXT.VOL.CUBES", "vj_context_vol_cubes", "Spills volatility-cube indices constructed in a PricingContext");

// To list another kind of configuration, add a call like this one with its MarketInputs member;
// configured_indices needs no change.
extern constexpr WorksheetFunction vj_context_simulations = index_list<&MarketInputs::simulation_configurations>(
    "VJ.CONTEXT.SIMULATIONS", "vj_context_simulations", "Spills simulation indices constructed in a PricingContext");

}  // namespace dravik::addin
