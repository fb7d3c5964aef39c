#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/contexts/evaluation/pricer_objects.hpp"
#include "addin/registry/workbook_registry.hpp"

namespace dravik::addin {

template <>
struct ObjectKind<EvaluationResults> {
    static constexpr std::string_view name = "EvaluationResults";
};

/// Handles, each empty when it is not given. A pricer owns its policy, so at most one may be. Without a pricer a trade
/// goes to the default one of its kind, under the given policy or else the context's.
struct PricerChoice {
    std::string_view pricer;
    std::string_view policy;
};

/// The object itself, or for an instrument a long position of its own size, traded on the evaluation date.
WorksheetResult<StoredObject> as_traded(const StoredObject& object, const MarketData& market);

/// Evaluates trades one after another against one market and one choice of pricer. It resolves the chosen pricer,
/// or builds the default one for a kind of trade, once for all the trades that use it, and so lives no longer than the
/// call that makes it.
class TradeEvaluator {
public:
    TradeEvaluator(WorkbookRegistry& registry, const MarketData& market, const PricerChoice& choice = {})
        : registry_(registry), market_(market), choice_(choice) {}

    /// An instrument in place of a trade is priced `as_traded`.
    WorksheetResult<EvaluationResults> evaluate(std::string_view trade, Requests requests);

private:
    /// A kind of trade and its default pricer, or why it has none.
    using DefaultOfKind = std::pair<std::string, WorksheetResult<PricerRegistry>>;

    /// Valid until the next call.
    WorksheetResult<const PricerRegistry*> pricer_for(std::string_view trade_kind);

    WorkbookRegistry& registry_;
    const MarketData& market_;
    PricerChoice choice_;
    std::optional<WorksheetResult<std::shared_ptr<const PricerRegistry>>> chosen_;
    /// In the order the kinds were first met: a range holds few.
    std::vector<DefaultOfKind> defaults_;
};

/// One trade, as a `TradeEvaluator` of its own evaluates it.
WorksheetResult<EvaluationResults> evaluate_trade_with_pricer(WorkbookRegistry& registry, const MarketData& market,
                                                              std::string_view trade, Requests requests,
                                                              const PricerChoice& choice = {});

/// Refuses every object but a trade, instruments too.
WorksheetResult<EvaluationResults> evaluate_stored_trade(const PricerRegistry& pricer, const StoredObject& trade,
                                                         Requests requests, const MarketData& market);

/// Fails for a measure that is a table, or that the results lack.
WorksheetResult<double> scalar_measure(const EvaluationResults& results, RequestItem request);

}  // namespace dravik::addin
