/*
 * Checks a list of trade handles, resolves it to objects with their pricers, and prices the
 * members one after another into a single sum. Resolving comes first and settles that the pricers
 * fit the members in number, which the pricing relies on when it picks one by position. The
 * context is assembled only in the evaluation, once for all members. A failure in any member fails
 * the whole portfolio.
 */
#include "addin/contexts/evaluation/portfolio.hpp"

#include <cstddef>
#include <utility>

#include "addin/contexts/pricing_context.hpp"
#include "addin/registry/engine_handle.hpp"
#include "dravik/core/text.hpp"
#include "dravik/pricers/aggregation/results_aggregator.hpp"

namespace dravik::addin {
namespace {

// A worker's handle from this workbook names its kind, so that is taken from the text without a
// lookup. Any other handle, including one from another workbook, has to be found in the registry.
WorksheetResult<std::string_view> kind_of_member(WorkbookRegistry& registry, std::string_view handle) {
    const auto on_worker = EngineHandle::parse(handle);
    if (on_worker && on_worker->workbook == registry.workbook_id()) return on_worker->kind;
    DRAVIK_TRY(const ObjectRecord* record, registry.get_dependency(handle));
    return record->object.kind_name();
}

Result<EvaluationResults> price_member(const PricingPortfolio& portfolio, std::size_t position, Requests requests,
                                       const MarketData& market) {
    // With one pricer each position uses entry 0; with three pricers for three members, the member
    // at position 2 uses entry 2. Any other number would index out of range, so resolve_portfolio
    // refuses it.
    const PricerRegistry& pricer = *portfolio.pricers[portfolio.pricers.size() == 1 ? 0 : position];
    auto results = evaluate_stored_trade(pricer, portfolio.members[position], requests, market);
    if (!results) return fail::invalid_value("{}", results.error());
    return *std::move(results);
}

Result<EvaluationResults> add_up_members(const PricingPortfolio& portfolio, Requests requests,
                                         const MarketData& market) {
    // Checked on the requests as given, before those that cannot be added up are dropped.
    DRAVIK_CHECK(check_single_fair_rate_target(requests));
    const std::vector<RequestItem> additive = additive_requests(requests);
    // Built from the same filtered requests that each member is priced with, so the sum and its
    // parts cover the same items.
    ResultsAggregator total(additive);
    for (std::size_t i = 0; i < portfolio.members.size(); ++i) {
        // Positions in messages count from 1, so the member at position 0 is reported as member 1.
        DRAVIK_TRY(const EvaluationResults member,
                   during(price_member(portfolio, i, additive, market), "pricing portfolio member {}", i + 1));
        DRAVIK_CHECK(during(total.add(member), "aggregating portfolio member {} ({})", i + 1, member.identifier));
    }
    return std::move(total).into_results(portfolio.identifier);
}

}  // namespace

WorksheetResult<Portfolio> create_portfolio(WorkbookRegistry& registry, std::string identifier,
                                            std::vector<std::string> trades) {
    for (const std::string& trade : trades) {
        DRAVIK_TRY(const std::string_view kind, kind_of_member(registry, trade));
        // Goes by the end of the kind's name: "EquityForwardTrade" passes, while "Portfolio" is
        // refused, so portfolios do not nest.
        if (!kind.ends_with("Trade")) return refuse("Portfolio members must be trades, received {}", kind);
    }
    if (trim(identifier).empty()) return fail::invalid_value("A portfolio requires an identifier");
    if (trades.empty()) return fail::invalid_value("A portfolio requires at least one trade");
    return Portfolio{std::move(identifier), std::move(trades)};
}

WorksheetResult<PricingPortfolio> resolve_portfolio(WorkbookRegistry& registry, std::string_view portfolio,
                                                    std::string_view context, std::span<const std::string> pricers) {
    DRAVIK_TRY(const auto listed, registry.get<Portfolio>(portfolio));
    const std::size_t size = listed->trades.size();
    // For three trades, one or three pricers pass and two are refused.
    if (pricers.size() != 1 && pricers.size() != size)
        return refuse("pricers must contain one value for all trades, or one value per trade ({})", size);
    PricingPortfolio resolved{.identifier = listed->identifier};
    resolved.members.reserve(size);
    for (const std::string& trade : listed->trades) {
        DRAVIK_TRY(const ObjectRecord* record, registry.get_dependency(trade));
        resolved.members.push_back(record->object);
    }
    for (const std::string& handle : pricers) {
        DRAVIK_TRY(auto pricer, registry.get<PricerRegistry>(handle));
        resolved.pricers.push_back(std::move(pricer));
    }
    // Only checks that the handle is that of a context; evaluate_portfolio resolves it later.
    DRAVIK_CHECK(registry.get<MarketData>(context));
    return resolved;
}

WorksheetResult<EvaluationResults> evaluate_portfolio(WorkbookRegistry& registry, const PricingPortfolio& portfolio,
                                                      std::string_view context, Requests requests,
                                                      std::optional<Currency> value_currency) {
    DRAVIK_TRY(const PricingContext market, resolve_context(registry, context));
    // No conversion takes place: a currency is accepted only if the results are already in it.
    if (value_currency && *value_currency != market->inputs().base_currency)
        return refuse("Portfolio value currency must match the context base currency");
    return add_up_members(portfolio, requests, *market);
}

}  // namespace dravik::addin
