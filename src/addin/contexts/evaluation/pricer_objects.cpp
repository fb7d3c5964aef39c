/*
 * Builds pricers by name and picks the default pricer for a kind of trade, both from one constant
 * table. Each row joins a name to a build function, the kind it is the default for, and the policy
 * it works with. A build finds the row, checks that a policy is given exactly when the row needs
 * one, reads the settings and calls the row's function. The pricer comes back in a registry of its
 * own.
 */
#include "addin/contexts/evaluation/pricer_objects.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "addin/contexts/evaluation/pricer_settings.hpp"
#include "dravik/core/text.hpp"
#include "dravik/pricers/bonds/bond_pricer.hpp"
#include "dravik/pricers/cds_pricer.hpp"
#include "dravik/pricers/closed_form/cap_pricer.hpp"
#include "dravik/pricers/closed_form/caplet_pricer.hpp"
#include "dravik/pricers/closed_form/equity_forward_pricer.hpp"
#include "dravik/pricers/closed_form/equity_option_pricer.hpp"
#include "dravik/pricers/closed_form/fx_forward_pricer.hpp"
#include "dravik/pricers/closed_form/fx_option_pricer.hpp"
#include "dravik/pricers/closed_form/swaption_pricer.hpp"
#include "dravik/pricers/discounted_cashflow_pricer.hpp"
#include "dravik/pricers/loans/loan_pricer.hpp"
#include "dravik/pricers/rate_futures_pricer.hpp"

namespace dravik::addin {
namespace {

using BuiltPricer = WorksheetResult<std::shared_ptr<const NativePricer>>;

// Serves the pricers that are made from a policy alone. The settings are taken and ignored, so
// that every build function has the one signature that the table stores.
template <class Pricer>
BuiltPricer with_policy(SharedDiscountPolicy policy, const PricerSettings&) {
    return std::make_shared<const Pricer>(std::move(policy));
}

// Rebuilding the amortization is off unless the settings turn it on; the benchmark index is handed
// on as it was read.
BuiltPricer loan_pricer(SharedDiscountPolicy policy, const PricerSettings& settings) {
    const LoanPricerSettings own{settings.refinancing_benchmark_index,
                                 settings.rebuild_amortization_for_fair_rate.value_or(false)};
    return std::make_shared<const LoanPricer>(std::move(policy), own);
}

// Ignores the policy, which is null here because build_native_pricer refuses one for this row.
BuiltPricer rate_futures_pricer(SharedDiscountPolicy, const PricerSettings&) {
    return std::make_shared<const RateFuturesPricer>();
}

// Both parameters must be given, as there are no defaults for them. An Alpha of 0 is refused,
// while a Sigma of 0 is accepted.
BuiltPricer hull_white_swaption_pricer(SharedDiscountPolicy policy, const PricerSettings& settings) {
    if (!settings.alpha) return refuse("Hull-White pricer requires an Alpha setting");
    if (!settings.sigma) return refuse("Hull-White pricer requires a Sigma setting");
    if (*settings.alpha <= 0.0 || *settings.sigma < 0.0) return refuse("Alpha must be positive and Sigma nonnegative");
    const HullWhiteConfiguration model{*settings.alpha, GaussianRateModelParameters{*settings.sigma}};
    return std::make_shared<const ClosedFormHullWhiteSwaptionPricer>(model, std::move(policy));
}

// One entry of the table. A row that leaves out the kind is never a default by match and has to be
// named, unless it is the first.
struct PricerRow {
    std::string_view name;
    BuiltPricer (*build)(SharedDiscountPolicy, const PricerSettings&);
    /// The kind of trade that it prices when the user names no pricer.
    std::string_view default_for;
    // Collateral unless the row says otherwise; None also means that the pricer refuses a policy
    // handle.
    ContextPolicy policy = ContextPolicy::Collateral;
};

// The first row is the default for every kind of trade that no other row names.
constexpr auto pricers = std::to_array<PricerRow>({
    {"DiscountedCashflowPricer", with_policy<DiscountedCashflowPricer>},
    {"BlackEuropeanOptionPricer", with_policy<BlackEuropeanOptionPricer>, "EquityEuropeanOptionTrade"},
    {"BondPricer", with_policy<BondPricer>, "FixedRateBondTrade", ContextPolicy::FixedIncome},
    {"CdsPricer", with_policy<CdsPricer>, "CdsTrade"},
    {"ClosedFormBlackCapletPricer", with_policy<ClosedFormBlackCapletPricer>, "CapletFloorletTrade"},
    {"ClosedFormBlackCapPricer", with_policy<ClosedFormBlackCapPricer>, "CapFloorTrade"},
    {"ClosedFormHullWhiteSwaptionPricer", hull_white_swaption_pricer},
    {"EquityForwardPricer", with_policy<EquityForwardPricer>, "EquityForwardTrade"},
    {"FxEuropeanOptionPricer", with_policy<FxEuropeanOptionPricer>, "FxEuropeanOptionTrade"},
    {"FxForwardPricer", with_policy<FxForwardPricer>, "FxForwardTrade"},
    {"LoanPricer", loan_pricer, "LoanTrade", ContextPolicy::FixedIncome},
    {"RateFuturesPricer", rate_futures_pricer, "RateFuturesTrade", ContextPolicy::None},
});

// Ignores case and returns null for an unknown name. The pointer leads into the constant table, so
// it stays valid for the whole run.
const PricerRow* find_pricer(std::string_view name) {
    const std::string wanted = normalize_header_name(name);
    const auto found =
        std::ranges::find_if(pricers, [&](const PricerRow& row) { return equal_ignoring_case(row.name, wanted); });
    return found == pricers.end() ? nullptr : &*found;
}

}  // namespace

WorksheetResult<PricerRegistry> build_native_pricer(std::string_view name, SharedDiscountPolicy policy,
                                                    InputGrid settings) {
    const PricerRow* row = find_pricer(name);
    // An unknown name counts as one that discounts, so the next line can use the row freely: it is
    // reached only when a row was found. The unknown name itself is refused further down, after
    // the policy and the settings have been checked.
    const bool discounts = !row || row->policy != ContextPolicy::None;
    if (policy && !discounts) return refuse("native {} does not use a discount policy; leave it blank", row->name);
    if (!policy && discounts) return refuse("an explicit discount-policy handle is required");
    DRAVIK_TRY(const PricerSettings given, read_pricer_settings(name, std::move(settings)));
    // Must stay ahead of the build, which calls through the row.
    if (!row) return refuse("unknown native pricer '{}'", name);

    DRAVIK_TRY(std::shared_ptr<const NativePricer> pricer, row->build(std::move(policy), given));
    PricerRegistry registry;
    registry.add(std::move(pricer));
    return registry;
}

WorksheetResult<DefaultPricer> default_pricer(std::string_view trade_kind) {
    // Refused before the search, because no row is the default for this kind and it would
    // otherwise fall to the first row. The Hull-White pricer cannot stand in unasked, as it needs
    // an Alpha and a Sigma.
    if (trade_kind == "EuropeanSwaptionTrade")
        return refuse("supply an explicit swaption pricer with model parameters");
    // "LoanTrade" finds LoanPricer with the FixedIncome policy. A kind that no row names ends at
    // the first row, DiscountedCashflowPricer with Collateral.
    const auto found = std::ranges::find(pricers, trade_kind, &PricerRow::default_for);
    const PricerRow& row = found == pricers.end() ? pricers.front() : *found;
    return DefaultPricer{row.name, row.policy};
}

}  // namespace dravik::addin
