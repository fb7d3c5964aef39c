/*
 * Prices a trade, or an instrument held on terms given in the query, and lays out the requested
 * result as a table. `trial_evaluation` resolves the context and pricer, checks the request, makes
 * a position if the object is an instrument, and then evaluates it. With a work bound, the trade's
 * cash flows are charged first and what is left limits the building of curves.
 * `pricing_results_view` then picks the one result that was asked for and turns a missing one into
 * a refusal. The trial position is a local object that this code does not add to the registry.
 */
#include "addin/browser/trial_evaluation.hpp"

#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "addin/contexts/evaluation/pricer_objects.hpp"
#include "addin/contexts/evaluation/request_texts.hpp"
#include "addin/contexts/evaluation/trade_evaluation.hpp"
#include "addin/contexts/instrument_objects.hpp"
#include "addin/contexts/pricing_context.hpp"
#include "dravik/core/number_text.hpp"
#include "dravik/core/text.hpp"
#include "dravik/instruments/cashflows/leg.hpp"
#include "dravik/instruments/position.hpp"

namespace dravik::addin {
namespace {

// The texts that a query may carry. `pricing_results_view` tests for the first, second and fourth
// and treats the rest as cashflows, so a request added here needs a branch there too.
constexpr std::array requests{"Value", "FairRate", "Cashflows", "Sensitivities"};

// Preferred to the template below for a double, which is thus written by `plain_text`. It has to
// stay declared above the optional overload: a double has no namespace in which a later
// declaration would be found.
std::string text_of(double number) {
    return plain_text(number);
}

template <class Named>
std::string text_of(const Named& value) {
    return std::string(to_string(value));
}

// More specialised than the overload above, so an optional comes here. An absent value becomes an
// empty cell, which keeps it distinct from zero.
template <class T>
std::string text_of(const std::optional<T>& value) {
    return value ? text_of(*value) : "";
}

// Empty when the terms have no rate convention, even though a day counter is there. The doubled
// braces stand for single ones in the text.
std::string rate_conventions(const CashflowDetails& terms) {
    if (!terms.rate_convention) return "";
    return formatted("RateDefinition {{ day_counter: {}, compounding: {}, frequency: {} }}",
                     to_string(terms.day_counter), to_string(terms.rate_convention->compounding),
                     to_string(terms.rate_convention->frequency));
}

// The cells are in the order of the columns in `cashflow_view`: nine that every flow has, then
// eleven from the coupon details. A column added in one place has to be added at the same position
// in the other.
std::vector<std::string> cashflow_cells(const CashflowRow& flow) {
    std::vector<std::string> cells{text_of(flow.payment_date), text_of(flow.type),   text_of(flow.amount),
                                   text_of(flow.currency),     text_of(flow.fixing), text_of(flow.accrual),
                                   text_of(flow.floor),        text_of(flow.cap),    std::to_string(flow.leg)};
    if (!flow.details) {
        // Pads the nine common cells with eleven empty ones, so that a flow without details still
        // fills all 20 columns.
        cells.resize(20);
        return cells;
    }
    const CashflowDetails& terms = *flow.details;
    // A flow without a fixing index of its own shows the coupon's index in both columns. If
    // neither is set, both cells are empty.
    const std::optional<MarketIndex>& fixing_index = terms.fixing_index ? terms.fixing_index : terms.coupon_index;
    std::vector<std::string> coupon{text_of(terms.accrual_start),
                                    text_of(terms.accrual_end),
                                    text_of(fixing_index),
                                    text_of(terms.coupon_index),
                                    text_of(terms.signed_notional),
                                    text_of(terms.coupon_rate),
                                    text_of(terms.spread),
                                    text_of(terms.day_counter),
                                    rate_conventions(terms),
                                    terms.overnight_conventions ? diagnostic_text(*terms.overnight_conventions) : "",
                                    terms.payoff ? diagnostic_text(*terms.payoff) : ""};
    std::ranges::move(coupon, std::back_inserter(cells));
    return cells;
}

BrowserView cashflow_view(const CashflowTable& cashflows) {
    BrowserView view = BrowserView::with_columns("Trade cashflows", {"Payment date",
                                                                     "Type",
                                                                     "Amount",
                                                                     "Currency",
                                                                     "Fixing",
                                                                     "Accrual period",
                                                                     "Floor strike",
                                                                     "Cap strike",
                                                                     "Leg index",
                                                                     "Accrual start",
                                                                     "Accrual end",
                                                                     "Fixing index",
                                                                     "Coupon index",
                                                                     "Signed notional",
                                                                     "Coupon rate",
                                                                     "Spread",
                                                                     "Day count",
                                                                     "Rate conventions",
                                                                     "Overnight conventions",
                                                                     "Payoff"});
    // Positions count from 0 and have to move with the columns: 2 is "Amount", 8 is "Leg index",
    // and 13 to 15 are "Signed notional", "Coupon rate" and "Spread".
    view.numeric_columns = {2, 4, 5, 6, 7, 8, 13, 14, 15};
    view.message = "Signed, undiscounted amounts in each row's currency. Rates are decimal; leg indices start at 0.";
    for (const CashflowRow& flow : cashflows)
        view.rows.push_back(cashflow_cells(flow));
    return view;
}

BrowserView scalar_view(std::string title, double value, std::string message) {
    BrowserView view = BrowserView::with_columns(title, {"Result", "Value"});
    view.numeric_columns = {1};
    // The title also labels the single row. It is moved only here, after the view above has been
    // given its copy.
    view.rows = {{std::move(title), plain_text(value)}};
    view.message = std::move(message);
    return view;
}

// No anchor and no value means none was asked for, which is no failure. One without the other is
// refused, as is an unknown name: "ZSpread" with 0.01 gives an anchor, "ZSpread" alone a refusal.
WorksheetResult<std::optional<BondPricingAnchor>> anchor_of(const BrowserQuery& query) {
    if (query.pricing_anchor.empty() && !query.anchor_value) return std::nullopt;
    constexpr std::array anchors{BondAnchorKind::CleanPrice, BondAnchorKind::DirtyPrice, BondAnchorKind::ZSpread};
    for (const BondAnchorKind kind : anchors)
        if (query.pricing_anchor == to_string(kind) && query.anchor_value)
            return BondPricingAnchor{kind, *query.anchor_value};
    return refuse("Supply a bond anchor and value together: CleanPrice, DirtyPrice or ZSpread.");
}

/// The instrument held on the query's terms.
WorksheetResult<StoredObject> trial_position(const InstrumentContract& instrument, const BrowserQuery& query) {
    const auto trade_date = Date::parse(trim(query.trade_date));
    // Blank text is refused explicitly, whatever the parser would make of it.
    if (trim(query.trade_date).empty() || !trade_date) return refuse("Choose a trade date for the instrument preview.");
    if (query.side != "Pay" && query.side != "Receive")
        return refuse("Choose Receive or Pay for the instrument preview.");
    // Only "Pay" and "Receive" get past the check above, so anything but "Pay" is "Receive" here.
    const TradeSide side = query.side == "Pay" ? TradeSide::PayShort : TradeSide::LongReceive;
    DRAVIK_TRY(const std::optional<BondPricingAnchor> anchor, anchor_of(query));
    DRAVIK_TRY(AnyPosition position, create_position(instrument, *trade_date, side, {.pricing_anchor = anchor}));
    return StoredObject(std::move(position));
}

// The middle of a sentence that each caller begins and ends: "The trade has 250000 cash flows,
// more work than a view on Excel's main thread does. Submit the view to the engine, whose workers
// value it."
constexpr std::string_view beyond_the_main_thread =
    "more work than a view on Excel's main thread does. Submit the view to the engine, whose workers";

Failure<WorksheetError> refuse_main_thread_valuation(std::size_t trade_flows) {
    return refuse("The trade has {} cash flows, {} value it.", trade_flows, beyond_the_main_thread);
}

/// What valuing the position takes: its cash flows, each weighed as one of a calibration instrument.
std::size_t cash_flows_of(const AnyPosition& position) {
    return std::visit(
        [](const auto& held) -> std::size_t {
            const auto& contract = *held.contract;
            // Decided at compile time for each contract type, so `legs_of` is needed only for
            // those that have legs. Two legs of 20 and 40 flows count 60; a contract without legs
            // counts 1.
            if constexpr (HasLegs<std::remove_cvref_t<decltype(contract)>>) {
                std::size_t flows = 0;
                for (const Leg& leg : legs_of(contract))
                    flows += leg.cashflows.size();
                return flows;
            } else {
                return 1;
            }
        },
        position);
}

// The bound covers the trade and its curves together: with a bound of 200,000 and 60 cash flows,
// 199,940 are left for building curves.
WorksheetResult<EvaluationResults> evaluate_within(const PricerRegistry& pricer, const StoredObject& priced,
                                                   Requests requests, const MarketData& context, std::size_t max_work) {
    const auto position = priced.get_if<AnyPosition>();
    const std::size_t flows = position ? cash_flows_of(*position) : 0;
    // Has to come before the subtraction below, which is unsigned and would wrap to a huge
    // allowance. A trade that takes exactly the bound passes and leaves nothing for curves.
    if (flows > max_work) return refuse_main_thread_valuation(flows);
    const MarketData limited = context.limited_to(max_work - flows);
    WorksheetResult<EvaluationResults> results = evaluate_stored_trade(pricer, priced, requests, limited);
    // The pricer may have put the refusal in words of its own.
    if (const std::optional<BuildWork> refused = limited.refused_build())
        return refuse_main_thread_work(*refused, flows);
    return results;
}

}  // namespace

// With no trade flows to report, the text speaks of the curves alone.
Failure<WorksheetError> refuse_main_thread_work(const BuildWork& bootstrap, std::size_t trade_flows) {
    // Counting stops at the bound, so there may be more.
    const std::string curves = formatted("Its curves would be bootstrapped from at least {} quotes", bootstrap.quotes);
    if (trade_flows == 0) return refuse("{}, {} build them.", curves, beyond_the_main_thread);
    return refuse("{}, and the trade has {} cash flows: {} build them.", curves, trade_flows, beyond_the_main_thread);
}

WorksheetResult<BrowserView> trial_evaluation(WorkbookRegistry& registry, const StoredObject& object,
                                              const BrowserQuery& query, std::optional<std::size_t> max_work) {
    DRAVIK_TRY(const PricingContext context, resolve_context(registry, query.context));
    // The record belongs to the registry, and the pricer found in it is used until the evaluation
    // below ends.
    DRAVIK_TRY(const ObjectRecord* pricer_record, registry.resolve(query.pricer));
    const auto pricer = pricer_record->object.get_if<PricerRegistry>();
    if (!pricer) return refuse("Select an explicit pricer.");
    // Checked before anything is priced, so an unknown request costs no evaluation and cannot
    // reach the cashflow branch of `pricing_results_view`.
    if (std::ranges::find(requests, query.request) == requests.end())
        return refuse("Choose PV, Cashflows, Fair rate or Sensitivities.");
    const std::array names{query.request_name()};
    DRAVIK_TRY(const std::vector<RequestItem> parsed, parse_requests(names));

    // A stored trade is priced as it is. An instrument has no date or side, so a position made
    // from the query's terms takes the copy's place.
    StoredObject priced = object;
    if (const auto instrument = object.get_if<InstrumentContract>()) {
        DRAVIK_TRY(priced, trial_position(*instrument, query));
    } else if (query.has_position_terms()) {
        // Refused, not ignored, so that the user does not take the result for one on the terms
        // that were entered.
        return refuse("Stored trades use their own position terms; select the instrument to preview different terms.");
    }
    // The test is whether a bound was given, not its value: a bound of 0 still limits the work,
    // while no bound evaluates with the context as it stands.
    DRAVIK_TRY(const EvaluationResults results, max_work ? evaluate_within(*pricer, priced, parsed, *context, *max_work)
                                                         : evaluate_stored_trade(*pricer, priced, parsed, *context));
    return pricing_results_view(results, query.request);
}

// A result that the pricer left out is refused by name, so it cannot be mistaken for a value of
// zero or an empty table.
WorksheetResult<BrowserView> pricing_results_view(const EvaluationResults& results, std::string_view request) {
    if (request == "Value") {
        if (!results.price) return refuse("This pricer did not return PV for this trade.");
        return scalar_view("PV", *results.price, "Monetary PV under the selected pricer's conventions.");
    }
    if (request == "FairRate") {
        if (!results.fair_rate) return refuse("This pricer did not return Fair rate for this trade.");
        return scalar_view("Fair rate", *results.fair_rate,
                           "Decimal rate for the selected zero-based leg or loan segment.");
    }
    if (request == "Sensitivities") {
        if (!results.sensitivities) return refuse("This pricer did not return sensitivities for this trade.");
        BrowserView view = BrowserView::with_columns("Sensitivities", {"Risk factor", "Sensitivity"});
        view.numeric_columns = {1};
        // By this rule a derivative of 12,000 to a decimal rate means about 1.2 for a rise of one
        // basis point.
        view.message =
            "Raw derivatives per unit of each risk factor, in the pricer's value units. For decimal-rate factors, "
            "multiply by 0.0001 for a +1 bp estimate.";
        // An empty set of sensitivities is an answer, unlike an absent one: the table is shown
        // without rows and says so.
        if (results.sensitivities->empty()) view.message += " No risk factors were returned.";
        for (const auto& [factor, value] : *results.sensitivities)
            view.rows.push_back({factor, plain_text(value)});
        return view;
    }
    // Reached by any request not matched above, so a caller has to have checked the text if it
    // wants others refused.
    if (!results.cashflows) return refuse("This pricer did not return cashflows for this trade.");
    return cashflow_view(*results.cashflows);
}

}  // namespace dravik::addin
