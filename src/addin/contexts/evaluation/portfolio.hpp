#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "addin/contexts/evaluation/trade_evaluation.hpp"

namespace dravik::addin {

struct Portfolio {
    std::string identifier;
    /// Handles, at least one. A handle given twice is two members.
    std::vector<std::string> trades;
};

template <>
struct ObjectKind<Portfolio> {
    static constexpr std::string_view name = "Portfolio";
};

/// Trades live on workers, so on the main thread a member is an engine handle, of which only the kind and the workbook
/// can be checked. The worker that builds the portfolio again is handed its own handles, and resolves them.
WorksheetResult<Portfolio> create_portfolio(WorkbookRegistry& registry, std::string identifier,
                                            std::vector<std::string> trades);

/// A portfolio with its members and their pricers at hand.
struct PricingPortfolio {
    std::string identifier;
    std::vector<StoredObject> members;
    /// One for all members, or one for each.
    std::vector<std::shared_ptr<const PricerRegistry>> pricers;
};

/// Reads all that an evaluation depends on: the portfolio, whether the pricers are as many as they must be, the
/// members, the pricers and the context. It assembles nothing.
WorksheetResult<PricingPortfolio> resolve_portfolio(WorkbookRegistry& registry, std::string_view portfolio,
                                                    std::string_view context, std::span<const std::string> pricers);

/// The members' Value, Sensitivities and Cashflows added up; any other request is dropped. Values are in the context's
/// base currency, which a `value_currency` must therefore be.
WorksheetResult<EvaluationResults> evaluate_portfolio(WorkbookRegistry& registry, const PricingPortfolio& portfolio,
                                                      std::string_view context, Requests requests,
                                                      std::optional<Currency> value_currency);

}  // namespace dravik::addin
