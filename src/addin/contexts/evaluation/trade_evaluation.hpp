#pragma once

#include <string_view>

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

/// An instrument in place of a trade is priced `as_traded`.
WorksheetResult<EvaluationResults> evaluate_trade_with_pricer(WorkbookRegistry& registry, const MarketData& market,
                                                              std::string_view trade, Requests requests,
                                                              const PricerChoice& choice = {});

/// Refuses every object but a trade, instruments too.
WorksheetResult<EvaluationResults> evaluate_stored_trade(const PricerRegistry& pricer, const StoredObject& trade,
                                                         Requests requests, const MarketData& market);

/// Fails for a measure that is a table, or that the results lack.
WorksheetResult<double> scalar_measure(const EvaluationResults& results, RequestItem request);

}  // namespace dravik::addin
