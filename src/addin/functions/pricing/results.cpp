/*
 * Reads measures back out of stored evaluation results without pricing anything again. Two body
 * templates do the work: read_scalar returns one number chosen at compile time, and read_table
 * spills what a small adapter function makes of the results. Both fetch the results through the
 * handle in the result parameter and refuse when the measure was not requested. Two constexpr
 * factories wrap these bodies in declarations, so a new reader needs only a measure or an adapter,
 * its names and its help.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "addin/contexts/evaluation/trade_evaluation.hpp"
#include "addin/functions/declaration.hpp"
#include "addin/functions/pricing/help_texts.hpp"
#include "addin/functions/pricing/result_tables.hpp"

namespace dravik::addin {
namespace {

// Returns a shared pointer, so the results stay alive while a caller builds its table from them.
WorksheetResult<std::shared_ptr<const EvaluationResults>> stored_results(const Call& call) {
    return call.registry().get<EvaluationResults>(call.text("result"));
}

template <Measure measure>
Answer read_scalar(const Call& call) {
    // The lookup runs at compile time. A measure that is not in scalar_measures would dereference
    // the end of the list, which a constant expression does not allow, so the mistake stops the
    // build and not a worksheet call.
    constexpr ScalarMeasure scalar = *std::ranges::find(scalar_measures, measure, &ScalarMeasure::measure);
    DRAVIK_TRY(const auto results, stored_results(call));
    // Reads as (*results).*(scalar.field), with the field taken from the table entry. The test is
    // on presence and not on the number, so a stored value of 0.0 is returned as 0 and only an
    // absent one is refused.
    if (const std::optional<double> number = *results.*scalar.field) return *number;
    return refuse("result does not contain {}; request it in VJ.EVALUATE", scalar.name);
}

// The template parameter fixes the signature of the adapters: each takes the results and returns a
// table or an error. The layout is read before the handle, so a bad transpose or headers input is
// reported ahead of a stale handle.
template <WorksheetResult<ResultTable> (*table_of)(const EvaluationResults&)>
Answer read_table(const Call& call) {
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    DRAVIK_TRY(const auto results, stored_results(call));
    DRAVIK_TRY(ResultTable table, table_of(*results));
    // The table is given up to spill and must not be used after this line.
    return std::move(table).spill(layout);
}

WorksheetResult<ResultTable> sensitivities_of(const EvaluationResults& results) {
    if (!results.sensitivities) return refuse("request Sensitivities in VJ.EVALUATE");
    return sensitivity_table(*results.sensitivities);
}

WorksheetResult<ResultTable> cashflows_of(const EvaluationResults& results) {
    if (!results.cashflows) return refuse("request Cashflows in VJ.EVALUATE");
    return evaluation_cashflow_table(*results.cashflows);
}

Failure<WorksheetError> cashflows_not_requested() {
    return refuse("Request Cashflows in VJ.EVALUATE or VJ.EVALUATE.PORTFOLIO");
}

// Tests whether cashflows were stored, not whether there are any: a list that is present but empty
// passes and gives a table without rows.
WorksheetResult<ResultTable> coupons_of(const EvaluationResults& results) {
    if (!results.cashflows) return cashflows_not_requested();
    return coupon_table(*results.cashflows);
}

WorksheetResult<ResultTable> cashflow_summary_of(const EvaluationResults& results) {
    if (!results.cashflows) return cashflows_not_requested();
    // The summary has an error of its own, for totals that overflow, which passes through here as
    // the worksheet error.
    return cashflow_summary_table(*results.cashflows);
}

// Both body templates find the handle by the name "result" through stored_results, so that name
// has to match the text used there.
constexpr Parameter result_handle =
    takes::text("result", "EvaluationResults handle from VJ.EVALUATE.RESULTS or VJ.EVALUATE.PORTFOLIO");

// Each measure instantiates its own read_scalar, because the body is a plain function that has no
// other way to learn which measure it serves. The views must refer to text that lives as long as
// the declaration, as the literals below do.
template <Measure measure>
constexpr WorksheetFunction scalar_reader(std::string_view name, std::string_view internal_name,
                                          std::string_view description) {
    return {
        .name = name,
        .internal_name = internal_name,
        .route = Route::Engine,
        .category = Category::Pricing,
        .body = read_scalar<measure>,
        .description = description,
        .parameters = {result_handle},
        .result =
            "Scalar native measure from stored evaluation results. Interest rates and spreads are decimals; fair rate "
            "corresponds to the target selected in the request.",
        .errors = pricing_errors,
    };
}

// The adapter is passed as a template argument for the same reason. Transpose and headers have to
// be among the parameters, since read_table reads the layout from the call.
template <auto table_of>
constexpr WorksheetFunction table_reader(std::string_view name, std::string_view internal_name,
                                         std::string_view description, std::string_view result) {
    return {
        .name = name,
        .internal_name = internal_name,
        .route = Route::Engine,
        .category = Category::Pricing,
        .body = read_table<table_of>,
        .description = description,
        .parameters = {result_handle, takes::transpose, takes::headers},
        .result = result,
        .errors = pricing_errors,
    };
}

}  // namespace

extern constexpr WorksheetFunction vj_result_value =
    scalar_reader<Measure::Value>("VJ.RESULT.VALUE", "vj_result_value", "Present value from stored evaluation results");

extern constexpr WorksheetFunction vj_result_yield = scalar_reader<Measure::YieldToMaturity>(
    "VJ.RESULT.YIELD", "vj_result_yield", "Annual decimal yield from stored evaluation results");

extern constexpr WorksheetFunction vj_result_modified_duration = scalar_reader<Measure::ModifiedDuration>(
    "VJ.RESULT.MODIFIED.DURATION", "vj_result_modified_duration", "Modified duration from stored evaluation results");

extern constexpr WorksheetFunction vj_result_z_spread = scalar_reader<Measure::ZSpread>(
    "VJ.RESULT.Z.SPREAD", "vj_result_z_spread", "Decimal Z-spread from stored evaluation results");

extern constexpr WorksheetFunction vj_result_oas = scalar_reader<Measure::OAS>(
    "VJ.RESULT.OAS", "vj_result_oas", "Decimal option-adjusted spread from stored evaluation results");

// The index is chosen when the request is made, not here: the results have one fair-rate field, so
// this reader cannot say which target the number belongs to.
extern constexpr WorksheetFunction vj_result_fair_rate =
    scalar_reader<Measure::FairRate>("VJ.RESULT.FAIR.RATE", "vj_result_fair_rate",
                                     "Fair coupon or spread for the requested target from stored evaluation results");

// The numbers are not scaled: a derivative of 25000 to a rate means 25000 * 0.0001 = 2.5 for one
// basis point.
extern constexpr WorksheetFunction vj_result_sensitivities = table_reader<sensitivities_of>(
    "VJ.RESULT.SENSITIVITIES", "vj_result_sensitivities",
    "Spills raw derivatives from stored evaluation results with optional transpose and headers",
    "Each risk factor with the derivative of the value per unit of it; multiply a rate's by 0.0001 for a basis point.");

extern constexpr WorksheetFunction vj_result_cashflows = table_reader<cashflows_of>(
    "VJ.RESULT.CASHFLOWS", "vj_result_cashflows",
    "Spills cashflows from stored evaluation results with optional transpose and headers",
    "Nine columns for each flow. Amounts are undiscounted, in the row's currency and positive when received.");

extern constexpr WorksheetFunction vj_result_coupons = table_reader<coupons_of>(
    "VJ.RESULT.COUPONS", "vj_result_coupons",
    "Spills coupon type, fixing index, dates, signed notional, weighted rate/spread and original conventions",
    "Eighteen columns for each flow; those that describe a coupon are empty for a payment of principal.");

// Despite its internal name it takes any stored results with cashflows, those of a single trade as
// well as those of a portfolio.
extern constexpr WorksheetFunction vj_portfolio_result_cashflows = table_reader<cashflow_summary_of>(
    "VJ.RESULT.CASHFLOW.SUMMARY", "vj_portfolio_result_cashflows",
    "Spills date and currency with separate signed Interest, Capital, Other and Total amounts; no accrual allocation "
    "or FX conversion",
    "One row for each payment date and currency, in order of date and then of currency code.");

}  // namespace dravik::addin
