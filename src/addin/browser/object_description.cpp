/*
 * Turns a stored object into the entry that the browser lists, as far as the object alone decides
 * it. `describe_object` starts from the kind name, the family and the curves, then tests which
 * type the object holds and lets the matching helper append labelled details. Those details pass
 * through `push_detail`, which also decides whether a value is shown as a number. The code reads
 * the object and keeps no state, so the functions can be called in any order.
 */
#include "addin/browser/object_description.hpp"

#include <algorithm>
#include <utility>

#include "addin/contexts/evaluation/discount_policies.hpp"
#include "addin/contexts/evaluation/portfolio.hpp"
#include "addin/contexts/evaluation/pricer_objects.hpp"
#include "addin/contexts/evaluation/trade_evaluation.hpp"
#include "addin/contexts/instrument_objects.hpp"
#include "addin/contexts/pricing_context.hpp"
#include "addin/contexts/stored_curve.hpp"
#include "dravik/core/number_text.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

// The label's exact text decides, so a numeric detail that is added or renamed in the functions
// below must be named here too; another label gives text.
bool is_numeric_label(std::string_view label) {
    return label == "Trades" || label == "Notional" || label == "Foreign notional";
}

void push_detail(BrowserObjectEntry& entry, std::string label, std::string value) {
    // Taken before the label is moved into the record: the braces are evaluated from left to
    // right, so a test inside them would read a moved-from string.
    const bool numeric = is_numeric_label(label);
    entry.details.push_back({std::move(label), std::move(value), numeric});
}

// Works on its own copy, so the caller's order stays as it was.
std::vector<std::string> sorted_texts(std::vector<std::string> texts) {
    std::ranges::stable_sort(texts);
    return texts;
}

std::vector<std::string> index_texts(const std::vector<MarketIndex>& indices) {
    std::vector<std::string> texts;
    for (const MarketIndex& index : indices)
        texts.push_back(to_string(index));
    return texts;
}

std::string join_sorted(const std::vector<MarketIndex>& indices) {
    return join(sorted_texts(index_texts(indices)), ", ");
}

}  // namespace

// An index that is both built and configured is listed once: built B and A with configured B and C
// give A, B, C.
std::vector<std::string> market_curves(const MarketData& market) {
    std::vector<std::string> curves = index_texts(market.built_indices().discount_curves);
    for (const CurveConfiguration& configuration : market.inputs().curve_configurations)
        curves.push_back(to_string(configuration.market_index));
    // `unique` drops only neighbours that are equal, so the sort has to come first.
    std::ranges::sort(curves);
    curves.erase(std::ranges::unique(curves).begin(), curves.end());
    return curves;
}

namespace {

void describe_context(BrowserObjectEntry& entry, const MarketData& market) {
    const MarketInputs& inputs = market.inputs();
    entry.evaluation_date = to_string(market.evaluation_date());
    // Without a snapshot timestamp the entry's field keeps its default.
    if (const auto timestamp = market.snapshot_timestamp()) entry.snapshot_timestamp = to_string(*timestamp);
    entry.quote_level = std::string(to_string(inputs.quote_level));

    const BuiltIndices built = market.built_indices();
    push_detail(entry, "Base currency", std::string(to_string(inputs.base_currency)));
    push_detail(entry, "Base index", to_string(inputs.base_index));
    push_detail(entry, "Constructed curves", join_sorted(built.discount_curves));
    push_detail(entry, "Volatility surfaces", join_sorted(built.volatility_surfaces));
    push_detail(entry, "Volatility cubes", join_sorted(built.volatility_cubes));
    push_detail(entry, "Simulations", join_sorted(built.simulations));
}

void describe_instrument(BrowserObjectEntry& entry, const InstrumentContract& contract) {
    push_detail(entry, "Identifier", std::string(contract.identifier()));
    push_detail(entry, "Notional", plain_text(contract.notional));
    // The row is left out, not shown empty, when the contract has no second notional.
    if (contract.foreign_notional) push_detail(entry, "Foreign notional", plain_text(*contract.foreign_notional));
}

void describe_trade(BrowserObjectEntry& entry, const AnyPosition& position) {
    const Holding& holding = holding_of(position);
    push_detail(entry, "Identifier", std::string(identifier_of(position)));
    push_detail(entry, "Trade date", to_string(holding.trade_date));
    push_detail(entry, "Side", std::string(to_string(holding.side)));
}

}  // namespace

// The first match wins, and a kind that matches nothing falls through to the last family. Trades
// are recognised by the end of their kind's name, so a new trade kind has to end in "Trade" to be
// grouped with them.
std::string_view family_of(const StoredObject& object) {
    if (object.get_if<Portfolio>()) return "Portfolios";
    if (object.get_if<InstrumentContract>()) return "Instruments";
    if (object.get_if<DiscountPolicy>() || object.get_if<PricerRegistry>()) return "Pricing setup";
    if (object.get_if<EvaluationResults>()) return "Results";
    if (object.get_if<MarketData>()) return "Pricing contexts";
    if (object.kind_name().ends_with("Trade")) return "Trades";
    return "Market & configuration";
}

// An object that is neither a context nor a curve element gives an empty list.
std::vector<std::string> object_curves(const StoredObject& object) {
    if (const auto market = object.get_if<MarketData>()) return market_curves(*market);
    if (const auto curve = object.get_if<DiscountCurveElement>()) return {to_string(curve->market_index)};
    return {};
}

BrowserObjectEntry describe_object(const StoredObject& object) {
    BrowserObjectEntry entry{.kind = std::string(object.kind_name()),
                             .family = std::string(family_of(object)),
                             .curves = object_curves(object)};
    // At most one branch runs. An object of another type keeps its kind, family and curves and has
    // no details.
    if (const auto portfolio = object.get_if<Portfolio>())
        push_detail(entry, "Trades", std::to_string(portfolio->trades.size()));
    else if (const auto contract = object.get_if<InstrumentContract>())
        describe_instrument(entry, *contract);
    else if (const auto position = object.get_if<AnyPosition>())
        describe_trade(entry, *position);
    else if (const auto market = object.get_if<MarketData>())
        describe_context(entry, *market);
    return entry;
}

}  // namespace dravik::addin
