/*
 * Prices a list of instruments and spills one number for each, in input order. One entry point
 * values them all on a single context, the other gives each instrument a timestamp and leaves the
 * choice of market to the historical evaluation. Both parse the request, gather a vector of
 * doubles and finish in spill_values. On a single context, evaluate_on_market picks between a
 * direct path, for Value with an explicit pricer and no policy, and a TradeEvaluator for the rest.
 * The first failure ends the call, so a partly filled column is not returned.
 */
#include <string>
#include <vector>

#include "addin/contexts/evaluation/request_texts.hpp"
#include "addin/contexts/evaluation/trade_evaluation.hpp"
#include "addin/contexts/history/historical_evaluation.hpp"
#include "addin/contexts/pricing_context.hpp"
#include "addin/functions/history/snapshot_parameters.hpp"
#include "addin/functions/pricing/help_texts.hpp"
#include "addin/functions/pricing/pricer_choice.hpp"
#include "addin/xl/result_table.hpp"

namespace dravik::addin {
namespace {

using Texts = std::vector<std::string>;
using Values = std::vector<double>;

// The layout is read only after the values exist, so a bad transpose input is reported once the
// pricing has succeeded, and an error in pricing comes first.
Answer spill_values(const Call& call, const Values& values) {
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    return spill_column({values.begin(), values.end()}, layout.transpose);
}

/// Unlike the other ways of evaluating, this one takes trades only, and no bare instrument.
WorksheetResult<Values> evaluate_values_with_pricer(WorkbookRegistry& registry, const MarketData& market,
                                                    const Texts& trades, std::string_view pricer_handle) {
    // The pricer is looked up once and used for the whole list, so a bad handle fails before any
    // trade is touched.
    DRAVIK_TRY(const auto pricer, registry.get<PricerRegistry>(pricer_handle));
    // All handles are resolved before the first trade is priced, so a stale handle in the last
    // cell costs no pricing. The vector holds plain pointers, so the records must stay in the
    // registry until the second loop is done.
    std::vector<const ObjectRecord*> records;
    for (const std::string& trade : trades) {
        DRAVIK_TRY(records.emplace_back(), registry.get_dependency(trade));
    }
    // One request serves the whole loop; {&request, 1} lends it as a list of one, so it has to
    // outlive each evaluation.
    const RequestItem request{Measure::Value};
    Values values;
    for (const ObjectRecord* record : records) {
        DRAVIK_TRY(const EvaluationResults results,
                   evaluate_stored_trade(*pricer, record->object, {&request, 1}, market));
        // A missing price is an error rather than a zero, which would look like a real value in
        // the column.
        if (!results.price) return refuse("native pricer did not supply Value");
        values.push_back(*results.price);
    }
    return values;
}

WorksheetResult<Values> evaluate_on_market(WorkbookRegistry& registry, const MarketData& market,
                                           const Texts& instruments, RequestItem request, const PricerChoice& choice) {
    // The direct path needs all three conditions. Value with pricer P and no policy goes there;
    // FairRate(0) with P, or Value with both P and a policy, goes to the TradeEvaluator, which
    // receives the whole choice. Moving a case between the paths also changes what it accepts,
    // because the direct one takes no bare instruments.
    if (request.kind == Measure::Value && !choice.pricer.empty() && choice.policy.empty())
        return evaluate_values_with_pricer(registry, market, instruments, choice.pricer);
    // One evaluator serves the whole list, so the pricer and policy choice is handed over once and
    // not for each instrument.
    TradeEvaluator evaluator(registry, market, choice);
    Values values;
    for (const std::string& instrument : instruments) {
        DRAVIK_TRY(const EvaluationResults results, evaluator.evaluate(instrument, {&request, 1}));
        // Takes the single number that the request names out of the results. If it cannot, the
        // call returns here and the values gathered so far are dropped.
        DRAVIK_TRY(values.emplace_back(), scalar_measure(results, request));
    }
    return values;
}

// Only a call with one context comes here: the engine turns one with several into a VJ.EVALUATE for each row.
Answer evaluate_range(const Call& call) {
    // The inputs are checked from the cheapest on: request, instruments and context texts are read
    // before a context is resolved or anything is priced.
    DRAVIK_TRY(const RequestItem request, parse_request_name(call.optional_text("request_name")));
    DRAVIK_TRY(const Texts instruments, read_text_list(call["instruments"], EmptyList::Refused));
    DRAVIK_TRY(const Texts contexts, read_text_list(call["context"], EmptyList::Refused));
    // The body has a single market to price on, so a list of, say, three contexts is refused here
    // instead of being cut to its first entry.
    if (contexts.size() != 1) return refuse("context must be one handle or an array aligned with instruments");
    // The local variable holds the resolved context for as long as the evaluation below borrows
    // the market from it.
    DRAVIK_TRY(const PricingContext market, resolve_context(call.registry(), contexts.front()));
    DRAVIK_TRY(const Values values,
               evaluate_on_market(call.registry(), *market, instruments, request, read_pricer_choice(call)));
    return spill_values(call, values);
}

Answer evaluate_from_snapshot_inputs(const Call& call) {
    // Instruments and timestamps belong together by position, so both are read as columns and not
    // with read_text_list, whose blank skipping would shift the pairs: A, blank, C against t1, t2,
    // t3 would set C beside t2.
    DRAVIK_TRY(const Texts instruments, read_text_column(call["instruments"]));
    DRAVIK_TRY(const Texts timestamps, read_text_column(call["timestamps"]));
    DRAVIK_TRY(const RequestItem request, parse_request_name(call.optional_text("request_name")));
    // The pricer is a required text here, unlike in evaluate_range. Absent fixings become an empty
    // text, while the rule and the quote level are passed on as optionals, so the evaluation can
    // still tell that they were not given.
    const HistoricalBatch batch{
        .store = call.text("store"),
        .instruments = instruments,
        .timestamps = timestamps,
        .request = request,
        .pricer = call.text("pricer"),
        .fixings = call.optional_text("fixings").value_or(""),
        .selection = {call.optional_text("rule"), call.optional_text("quote_level")},
    };
    DRAVIK_TRY(const Values values, evaluate_from_snapshots(call.registry(), batch));
    return spill_values(call, values);
}

// Shared by both declarations below, whose bodies both read it by the name request_name; renaming
// it means changing both calls.
constexpr Parameter scalar_request =
    takes::optional_text("request_name",
                         "One scalar request: Value (omitted or blank default), FairRate(index), YieldToMaturity, "
                         "ModifiedDuration, ZSpread or OAS");

constexpr std::string_view column_result = "One column without a header: a number for each instrument, in their order.";

// Takes the place of the shared pricing_errors because one bad row here fails the whole column.
constexpr std::string_view column_errors =
    "#VALUE! for unaligned arrays, a request that is not scalar, a stale or wrong-type handle, or a row that cannot be "
    "priced; there is no partial result.";

}  // namespace

extern constexpr WorksheetFunction vj_evaluate_range{
    .name = "VJ.EVALUATE.RANGE",
    .internal_name = "vj_evaluate_range",
    .route = Route::Engine,
    .category = Category::Pricing,
    .body = evaluate_range,
    .description =
        "Prices instruments against one context or paired context handles; dated contexts run across workers and "
        "scalar results spill in input order",
    .parameters = {takes::anything(
                       "context",
                       "One context handle for all instruments, or a range with one for each, without blanks"),
                   takes::anything(
                       "instruments",
                       "Range of trade or instrument handles, read row by row. With one context, blank cells are "
                       "skipped and give no row, and Value with an explicit pricer takes trades only"),
                   scalar_request, takes::optional_text("pricer", optional_pricer_help), takes::optional_text("policy"),
                   takes::transpose},
    .result = column_result,
    .errors = column_errors,
};

extern constexpr WorksheetFunction vj_evaluate_from_snapshot{
    .name = "VJ.EVALUATE.FROM.SNAPSHOT",
    .internal_name = "vj_evaluate_from_snapshot",
    .route = Route::Engine,
    .category = Category::Pricing,
    .body = evaluate_from_snapshot_inputs,
    .description =
        "Prices each instrument at its origination timestamp, constructing each matched market once per batch",
    .parameters = {takes::snapshot_store,
                   takes::anything("instruments",
                                   "Trade or instrument handles: one cell, a row or a column, without blanks; a handle "
                                   "may repeat"),
                   takes::anything("timestamps",
                                   "One offset-aware RFC 3339 text for each instrument, e.g. 2026-01-15T16:00:00Z, "
                                   "which selects the market that prices it"),
                   takes::text("pricer"), scalar_request, takes::snapshot_fixings, takes::optional_text("rule"),
                   takes::snapshot_quote_level, takes::transpose},
    .result = column_result,
    .errors = column_errors,
};

}  // namespace dravik::addin
