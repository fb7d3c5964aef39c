/*
 * Prices a trade given by handle: the handle is resolved, an instrument is wrapped in a position,
 * a pricer is picked by the kind of the result, and the position is handed to that pricer. The
 * pricer is either the one the user chose or a default built for the kind, and both are remembered
 * in the evaluator, failures included. The free functions below the class do the same work without
 * that memory, for callers who have a pricer or results already.
 */
#include "addin/contexts/evaluation/trade_evaluation.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "addin/contexts/evaluation/discount_policies.hpp"
#include "addin/contexts/instrument_objects.hpp"

namespace dravik::addin {
namespace {

// The policy takes its currency and index from the market's own inputs, so a default pricer built
// from it belongs to that market and must not be reused for another.
SharedDiscountPolicy policy_of_context(ContextPolicy policy, const MarketInputs& context) {
    if (policy == ContextPolicy::None) return nullptr;
    if (policy == ContextPolicy::Collateral)
        return std::make_shared<const SingleCurveCSADiscountPolicy>(context.base_index, context.base_currency);
    return std::make_shared<const FixedIncomeDiscountPolicy>(
        std::map{std::pair{context.base_currency, context.base_index}}, false);
}

WorksheetResult<PricerRegistry> build_default_pricer(WorkbookRegistry& registry, const MarketData& market,
                                                     std::string_view trade_kind, std::string_view policy) {
    DRAVIK_TRY(const DefaultPricer pricer, default_pricer(trade_kind));
    if (policy.empty()) return build_native_pricer(pricer.name, policy_of_context(pricer.policy, market.inputs()));
    // A policy the pricer would not use is refused and not ignored, so the user is not misled
    // about how the trade was discounted.
    if (pricer.policy == ContextPolicy::None) return refuse("{} does not use a discount policy", pricer.name);
    DRAVIK_TRY(SharedDiscountPolicy given, registry.get<DiscountPolicy>(policy));
    return build_native_pricer(pricer.name, std::move(given));
}

}  // namespace

WorksheetResult<StoredObject> as_traded(const StoredObject& object, const MarketData& market) {
    const auto instrument = object.get_if<InstrumentContract>();
    // Anything that is not an instrument passes through unchanged, even when it is no trade.
    // `evaluate_stored_trade` is where such an object is refused.
    if (!instrument) return object;
    DRAVIK_TRY(AnyPosition position, create_position(*instrument, market.evaluation_date(), TradeSide::LongReceive));
    return StoredObject(std::move(position));
}

WorksheetResult<EvaluationResults> TradeEvaluator::evaluate(std::string_view trade, Requests requests) {
    DRAVIK_CHECK(check_single_fair_rate_target(requests));
    // Checked before any lookup, so this conflict is reported even when one of the handles is bad.
    if (!choice_.pricer.empty() && !choice_.policy.empty())
        return refuse("the explicit pricer already owns its discount policy; leave policy blank");
    DRAVIK_TRY(const ObjectRecord* record, registry_.get_dependency(trade));
    DRAVIK_TRY(const StoredObject traded, as_traded(record->object, market_));
    // The kind is taken after the conversion, because default pricers are found by the kind of a
    // trade and not of an instrument.
    DRAVIK_TRY(const PricerRegistry* pricer, pricer_for(traded.kind_name()));
    return evaluate_stored_trade(*pricer, traded, requests, market_);
}

WorksheetResult<const PricerRegistry*> TradeEvaluator::pricer_for(std::string_view trade_kind) {
    if (!choice_.pricer.empty()) {
        // The outcome is stored whether it succeeded or not, so a bad handle is looked up once and
        // gives the same error for later trades.
        if (!chosen_) chosen_ = registry_.get<PricerRegistry>(choice_.pricer);
        DRAVIK_TRY(const std::shared_ptr<const PricerRegistry>& chosen, *chosen_);
        // The raw pointer outlives this call because `chosen_` keeps a share of the pricer.
        return chosen.get();
    }
    // A linear search by kind. For a hundred trades of one kind, the first builds the pricer and
    // the other ninety-nine find it here.
    auto known = std::ranges::find(defaults_, trade_kind, &DefaultOfKind::first);
    if (known == defaults_.end())
        known = defaults_.emplace(defaults_.end(), std::string(trade_kind),
                                  build_default_pricer(registry_, market_, trade_kind, choice_.policy));
    DRAVIK_TRY(const PricerRegistry& pricer, known->second);
    // Points into `defaults_`, whose elements may move when a new kind is added. Use it before
    // asking for another pricer.
    return &pricer;
}

WorksheetResult<EvaluationResults> evaluate_trade_with_pricer(WorkbookRegistry& registry, const MarketData& market,
                                                              std::string_view trade, Requests requests,
                                                              const PricerChoice& choice) {
    return TradeEvaluator(registry, market, choice).evaluate(trade, requests);
}

WorksheetResult<EvaluationResults> evaluate_stored_trade(const PricerRegistry& pricer, const StoredObject& trade,
                                                         Requests requests, const MarketData& market) {
    const auto position = trade.get_if<AnyPosition>();
    if (!position) return refuse("evaluate requires a trade, received {}", trade.kind_name());
    return pricer.evaluate(*position, requests, market);
}

WorksheetResult<double> scalar_measure(const EvaluationResults& results, RequestItem request) {
    // The table pairs each scalar measure with the member of the results that holds it, so a
    // measure missing from the table is refused as not scalar.
    const auto scalar = std::ranges::find(scalar_measures, request.kind, &ScalarMeasure::measure);
    if (scalar == scalar_measures.end()) return refuse("a batch requires a scalar request");
    // An empty field means that the pricer gave no number, which is an error here and not a zero.
    if (const std::optional<double> number = results.*scalar->field) return *number;
    return refuse("the selected pricer did not supply the requested measure");
}

}  // namespace dravik::addin
