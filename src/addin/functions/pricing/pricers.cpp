/*
 * Creates pricers from worksheet inputs and keeps them in the registry under the caller's name.
 * One body takes a free choice of implementation, a policy handle and setting pairs; the other
 * fixes the implementation to LoanPricer and makes its own policy from a currency and an index.
 * Both end in build_native_pricer, called from a callable given to reuse_or_build, and both
 * register the result as the same kind of object, so an evaluation looks either up in the same
 * way.
 */
#include <optional>
#include <utility>

#include "addin/contexts/evaluation/discount_policies.hpp"
#include "addin/contexts/evaluation/pricer_objects.hpp"
#include "addin/functions/declaration.hpp"
#include "addin/functions/pricing/help_texts.hpp"
#include "addin/registry/workbook_registry.hpp"

namespace dravik::addin {
namespace {

Answer create_pricer(const Call& call) {
    const std::string& implementation = call.text("implementation");
    // Names and values become rows of two cells, the same shape that create_loan_pricer writes out
    // by hand.
    DRAVIK_TRY(const InputGrid settings, read_aligned_columns({call["setting_names"], call["setting_values"]}));

    // With a blank policy cell both variables keep their defaults: the fingerprint gets an absent
    // handle and build_native_pricer gets a null policy.
    std::optional<std::string_view> policy_handle;
    SharedDiscountPolicy policy;
    if (!call["discount_policy"].value.is_blank()) {
        // The next line dereferences this optional, which relies on the blank check above: a cell
        // that is not blank has to give a text here. A handle that does not lead to a discount
        // policy ends the call before any pricer is built.
        policy_handle = call.optional_text("discount_policy");
        DRAVIK_TRY(policy, call.registry().get<DiscountPolicy>(*policy_handle));
    }
    // The policy enters the fingerprint as its handle text, while the callable uses the object
    // already looked up. A new input to the build belongs in both places.
    return call.registry().reuse_or_build(call.text("name"), ObjectKind<PricerRegistry>::name,
                                          fingerprint_inputs(implementation, policy_handle, settings),
                                          [&] { return build_native_pricer(implementation, policy, settings); });
}

Answer create_loan_pricer(const Call& call) {
    const std::string& currency = call.text("currency");
    const std::string& discount_index = call.text("discount_index");
    // Stays an optional up to the fingerprint, so an absent benchmark is recorded as absent; it
    // becomes a text only when the settings are written.
    const std::optional<std::string_view> benchmark = call.optional_text("refinancing_index");
    DRAVIK_TRY(const bool rebuilds, read_flag_or(call["rebuild_amortization"], false));

    // The currency and the index are interpreted in here and not before, so an error in either
    // arises only when the registry runs the callable. It captures by reference and therefore must
    // run before this function returns.
    const auto build = [&]() -> WorksheetResult<PricerRegistry> {
        // The mapping has a single row, for example {USD, SOFR}, so the policy knows one currency.
        // The false is the same flag that VJ.DISCOUNT.POLICY.FIXED.INCOME offers as
        // prefer_instrument_index, which a loan pricer made here does not expose.
        DRAVIK_TRY(SharedDiscountPolicy policy, read_discount_mapping({{currency, discount_index}}, false));
        // Settings are matched by their text, so these names have to stay the ones that LoanPricer
        // accepts through VJ.PRICER.CREATE. Both rows are present on each build; an absent
        // benchmark is sent as empty text.
        return build_native_pricer("LoanPricer", std::move(policy),
                                   {{"Rebuild amortization for fair rate", rebuilds},
                                    {"Refinancing benchmark index", benchmark.value_or("")}});
    };
    return call.registry().reuse_or_build(call.text("name"), ObjectKind<PricerRegistry>::name,
                                          fingerprint_inputs(currency, discount_index, benchmark, rebuilds), build);
}

}  // namespace

extern constexpr WorksheetFunction vj_pricer_create{
    .name = "VJ.PRICER.CREATE",
    .internal_name = "vj_pricer_create",
    .route = Route::Definition,
    .category = Category::Pricing,
    .body = create_pricer,
    .description = "Creates an explicit native pricer with independent optional setting-name and setting-value arrays",
    .parameters =
        {takes::text("name"),
         takes::text("implementation",
                     "Native pricer name, for example DiscountedCashflowPricer, BondPricer, LoanPricer or "
                     "ClosedFormHullWhiteSwaptionPricer; case, blanks and punctuation are ignored"),
         takes::optional_text("discount_policy",
                              "Handle from VJ.DISCOUNT.POLICY.CSA or VJ.DISCOUNT.POLICY.FIXED.INCOME; required by "
                              "every pricer but RateFuturesPricer, for which it is left blank"),
         takes::anything("setting_names",
                         "Optional scalar, row or column: Alpha and Sigma for the Hull-White swaption pricer; "
                         "Refinancing benchmark index and Rebuild amortization for fair rate for LoanPricer"),
         takes::anything("setting_values",
                         "Optional scalar, row or column with one value for each setting name; a blank leaves its "
                         "setting unset")},
    .result = "Pricer handle. The pricer owns its discount policy, so an evaluation that names it takes no other.",
    .errors = pricing_errors,
};

extern constexpr WorksheetFunction vj_loan_pricer{
    .name = "VJ.LOAN.PRICER",
    .internal_name = "vj_loan_pricer",
    .route = Route::Definition,
    .category = Category::Pricing,
    .body = create_loan_pricer,
    .description =
        "Creates a loan pricer with explicit named discount, refinancing and fair-rate amortization parameters",
    .parameters = {takes::text("name"), takes::text("currency"), takes::text("discount_index"),
                   takes::optional_text("refinancing_index",
                                        "Optional rate index with which borrowers compare their coupon, for example "
                                        "TermSOFR3m; required by loans with the refinancing prepayment model"),
                   takes::anything(
                       "rebuild_amortization",
                       "Optional TRUE sizes the instalments again at each rate that FairRate tries; omitted "
                       "or blank defaults to FALSE, which keeps the contract's principal schedule")},
    .result = "Pricer handle for loans in the one currency, which it discounts on the given index.",
    .errors = pricing_errors,
};

}  // namespace dravik::addin
