/*
 * Prices trades and portfolios against a context, in two styles. evaluate_request prices one
 * request and puts the number or table straight into the cell. The other two bodies price a list
 * of requests and keep the results in the workbook registry, under a name made from the calling
 * cell, for other functions to read. Before they price they look up what they depend on and take a
 * fingerprint of the inputs and the context, by which the registry decides whether the stored
 * results can be reused.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "addin/contexts/evaluation/discount_policies.hpp"
#include "addin/contexts/evaluation/portfolio.hpp"
#include "addin/contexts/evaluation/request_texts.hpp"
#include "addin/contexts/evaluation/trade_evaluation.hpp"
#include "addin/contexts/pricing_context.hpp"
#include "addin/functions/declaration.hpp"
#include "addin/functions/pricing/help_texts.hpp"
#include "addin/functions/pricing/pricer_choice.hpp"
#include "addin/functions/pricing/result_tables.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

// Cashflows and sensitivities are tables and may be absent from the results, so each is tested
// before it is dereferenced. Everything else is treated as a single number, for which the layout
// flags have no effect.
Answer shown_measure(const EvaluationResults& results, RequestItem request, TableLayoutFlags layout) {
    if (request.kind == Measure::Sensitivities) {
        if (!results.sensitivities) return refuse("pricer did not return sensitivities");
        return sensitivity_table(*results.sensitivities).spill(layout);
    }
    if (request.kind == Measure::Cashflows) {
        if (!results.cashflows) return refuse("pricer did not return cashflows");
        return evaluation_cashflow_table(*results.cashflows).spill(layout);
    }
    return scalar_measure(results, request);
}

Answer evaluate_request(const Call& call) {
    // The request and layout are parsed before the context is resolved, so a misspelt request
    // costs no pricing.
    DRAVIK_TRY(const RequestItem request, parse_request_name(call.optional_text("request_name")));
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    DRAVIK_TRY(const PricingContext market, resolve_context(call.registry(), call.text("context")));
    // The braces make a span of length one over the local request, which lives until this body
    // ends. No list has to be built for a single measure.
    DRAVIK_TRY(const EvaluationResults results,
               evaluate_trade_with_pricer(call.registry(), *market, call.text("instrument"), {&request, 1},
                                          read_pricer_choice(call)));
    return shown_measure(results, request, layout);
}

/// After the calling cell, and for all but the first evaluation in its formula also after the place in it.
WorksheetResult<std::string> results_name(const WorkbookRegistry& registry, std::string_view prefix) {
    // The name is built from the calling cell, so without a call in progress there is nothing to
    // build it from and the evaluation is refused.
    const CallInProgress* call = registry.current_call();
    if (!call) return refuse("this function requires a worksheet caller");
    const std::string name = formatted("{}.{}.{}.{}", prefix, call->cell.sheet, call->cell.row, call->cell.column);
    // If the sheet, row and column read 1, 3 and 2, the first evaluation is called
    // evaluation.1.3.2 and the next one in the same formula evaluation.1.3.2.1. Without the suffix
    // the two would claim the same name.
    return call->ordinal == 0 ? name : formatted("{}.{}", name, call->ordinal);
}

Answer evaluate_and_store_results(const Call& call) {
    WorkbookRegistry& registry = call.registry();
    const std::string& context = call.text("context");
    const std::string& trade = call.text("trade");
    const PricerChoice choice = read_pricer_choice(call);
    // At least one request is required; an empty list is refused here.
    DRAVIK_TRY(const std::vector<std::string> texts, read_text_list(call["requests"], EmptyList::Refused));
    DRAVIK_TRY(const std::vector<RequestItem> requests, parse_requests(texts));
    // The context's name can stay the same while its contents change, so its fingerprint is taken
    // as well and goes into the reuse key below.
    DRAVIK_TRY(const auto identity, context_fingerprint(registry, context));
    DRAVIK_TRY(const std::string name, results_name(registry, "evaluation"));

    DRAVIK_TRY(const PricingContext market, resolve_context(registry, context));
    // The object found is not used here, only whether the lookup succeeds. As this runs before
    // reuse_or_build, a trade that cannot be found ends the call even if results from an earlier
    // calculation are still stored.
    DRAVIK_CHECK(registry.get_dependency(trade));
    // An empty name means that no pricer was chosen, so there is nothing to look up. The policy
    // below is handled alike.
    if (!choice.pricer.empty()) DRAVIK_CHECK(registry.get<PricerRegistry>(choice.pricer));
    if (!choice.policy.empty()) DRAVIK_CHECK(registry.get<DiscountPolicy>(choice.policy));

    // The name says where the results live, the fingerprint what they were computed from. Adding
    // Cashflows to the requests keeps the name but changes the fingerprint, so the old results do
    // not count as a match. The lambda captures locals by reference, so it must run before this
    // body returns.
    return registry.reuse_or_build(
        name, ObjectKind<EvaluationResults>::name,
        fingerprint_inputs(context, trade, texts, call.optional_text("pricer"), call.optional_text("policy"))
            .in_context(identity),
        [&] { return evaluate_trade_with_pricer(registry, *market, trade, requests, choice); });
}

// Omitted, empty and all-space text mean that no currency was asked for, which is a success
// without a value. Any other text must parse, or the evaluation is refused.
WorksheetResult<std::optional<Currency>> read_value_currency(std::optional<std::string_view> text) {
    if (!text || trim(*text).empty()) return std::nullopt;
    return parse_currency_input(*text);
}

Answer evaluate_and_store_portfolio(const Call& call) {
    WorkbookRegistry& registry = call.registry();
    const std::string& context = call.text("context");
    const std::string& portfolio = call.text("portfolio");
    const std::optional<std::string_view> currency = call.optional_text("value_currency");
    // The prefix differs from the one for single trades, which keeps the two kinds of stored
    // results apart even within one cell.
    DRAVIK_TRY(const std::string name, results_name(registry, "portfolio.evaluation"));
    DRAVIK_TRY(const std::vector<std::string> pricers, read_text_list(call["pricers"], EmptyList::Refused));
    DRAVIK_TRY(const std::vector<std::string> texts, read_text_list(call["requests"], EmptyList::Refused));
    DRAVIK_TRY(const std::vector<RequestItem> requests, parse_requests(texts));
    DRAVIK_TRY(const auto identity, context_fingerprint(registry, context));
    DRAVIK_TRY(const std::optional<Currency> value_currency, read_value_currency(currency));
    // The portfolio and its pricers are resolved outside the builder, so a failure here shows up
    // on every calculation and not only when results have to be built.
    DRAVIK_TRY(const PricingPortfolio resolved, resolve_portfolio(registry, portfolio, context, pricers));

    // The key is made from the arguments as given, together with the context's fingerprint. Every
    // argument that affects the result has to be listed: if the currency were left out, changing
    // it would not count as a change.
    return registry.reuse_or_build(
        name, ObjectKind<EvaluationResults>::name,
        fingerprint_inputs(portfolio, pricers, context, texts, currency).in_context(identity),
        [&] { return evaluate_portfolio(registry, resolved, context, requests, value_currency); });
}

// Shared by the two functions that take a single trade, though one calls the parameter instrument
// and the other trade.
constexpr std::string_view traded_help =
    "Trade handle from VJ.TRADE.CREATE, or an instrument handle, which is priced as a long position traded on the "
    "evaluation date; a bond needs a trade with a pricing anchor";

}  // namespace

// Its body never calls results_name, so unlike the two functions below it needs no calling cell
// and leaves no named results object behind.
extern constexpr WorksheetFunction vj_evaluate{
    .name = "VJ.EVALUATE",
    .internal_name = "vj_evaluate",
    .route = Route::Engine,
    .category = Category::Pricing,
    .body = evaluate_request,
    .description = "Returns a requested number or table asynchronously from the committed context-owned market",
    .parameters = {takes::text("context"), takes::text("instrument", traded_help),
                   takes::optional_text("request_name", request_name_help),
                   takes::optional_text("pricer", optional_pricer_help), takes::optional_text("policy"),
                   takes::transpose, takes::headers},
    .result =
        "Requested scalar or spilled cashflow/sensitivity table directly, without an EvaluationResults handle. "
        "Committed market dependencies and identical computations are reused; #N/A means background work is pending.",
    .errors =
        "#VALUE! for stale, wrong-context or duplicate inputs, missing market data, unsupported request/product or "
        "pricing failure; #N/A for an absent table result.",
};

// requests accepts a cell or a range, while VJ.EVALUATE takes the text of one request. Asking for
// several measures here prices them in one evaluation.
extern constexpr WorksheetFunction vj_evaluate_results{
    .name = "VJ.EVALUATE.RESULTS",
    .internal_name = "vj_evaluate_results",
    .route = Route::Engine,
    .category = Category::Pricing,
    .body = evaluate_and_store_results,
    .description =
        "Evaluates request arrays and stores one native EvaluationResults object for reuse by VJ.RESULT functions",
    .parameters = {takes::text("context"), takes::text("trade", traded_help), takes::anything("requests"),
                   takes::optional_text("pricer", optional_pricer_help), takes::optional_text("policy")},
    .result = "EvaluationResults handle for the VJ.RESULT functions, which read its measures without pricing again.",
    .errors = pricing_errors,
};

// The worksheet name and the internal name have their words in a different order, so a search for
// one will not find the other. There is no policy parameter, and accordingly none in the
// fingerprint.
extern constexpr WorksheetFunction vj_portfolio_evaluate{
    .name = "VJ.EVALUATE.PORTFOLIO",
    .internal_name = "vj_portfolio_evaluate",
    .route = Route::Engine,
    .category = Category::Pricing,
    .body = evaluate_and_store_portfolio,
    .description =
        "Returns standard EvaluationResults; pricers accepts one handle or one per trade, and value_currency "
        "identifies the common monetary PV currency",
    .parameters =
        {takes::text("context"), takes::text("portfolio", "Portfolio handle from VJ.PORTFOLIO.CREATE"),
         takes::anything("pricers", "One pricer handle for all trades, or a range with one for each, in their order"),
         takes::anything("requests",
                         "Text cell or range of Value, Sensitivities and Cashflows; other measures do not add up and "
                         "are dropped, as is a measure that any trade lacks"),
         takes::optional_text("value_currency",
                              "Optional currency of the value, which must be the context's base currency; nothing is "
                              "converted")},
    .result = "EvaluationResults handle holding the trades' summed value, sensitivities and cashflows.",
    .errors = pricing_errors,
};

}  // namespace dravik::addin
