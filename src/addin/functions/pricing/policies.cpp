/*
 * Builds two kinds of discount policy and puts them in the workbook registry under the name the
 * caller gives. Each body reads its inputs, leaves at the first one that fails, and passes the
 * registry a fingerprint of the inputs. The CSA body makes its policy before it calls the
 * registry, whereas the fixed-income body hands over a callable that builds the policy from the
 * mapping. The constants at the end tie each body to a worksheet name and its parameters.
 */
#include <memory>
#include <utility>

#include "addin/contexts/evaluation/discount_policies.hpp"
#include "addin/functions/declaration.hpp"
#include "addin/functions/pricing/help_texts.hpp"
#include "addin/registry/workbook_registry.hpp"
#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {
namespace {

Answer create_csa_discount_policy(const Call& call) {
    const std::string& currency_text = call.text("collateral_currency");
    const std::string& index_text = call.text("collateral_index");
    // The index is parsed before the currency, so when both texts are bad the caller sees the
    // error of the index.
    DRAVIK_TRY(const MarketIndex index, parse_market_index_input(index_text));
    DRAVIK_TRY(const Currency currency, parse_currency_input(currency_text));
    // Declared as the shared policy type rather than the concrete CSA class, so that store
    // receives the type under which create_pricer takes a policy.
    const SharedDiscountPolicy policy = std::make_shared<const SingleCurveCSADiscountPolicy>(index, currency);
    return call.registry().store(call.text("name"), policy, fingerprint_inputs(currency_text, index_text));
}

Answer create_fixed_income_discount_policy(const Call& call) {
    // Each row of the grid pairs a currency with its index: USD and EUR beside SOFR and ESTR give
    // the rows {USD, SOFR} and {EUR, ESTR}.
    DRAVIK_TRY(const InputGrid mapping, read_aligned_columns({call["currency"], call["market_index"]}));
    DRAVIK_TRY(const bool prefer_instrument_index, read_flag_or(call["prefer_instrument_index"], false));
    // The fingerprint has to cover each input that the callable reads, or a changed input could go
    // unnoticed when an object of this name exists. The callable borrows its inputs by reference,
    // so it must not outlive this call.
    return call.registry().reuse_or_build(call.text("name"), "FixedIncomeDiscountPolicy",
                                          fingerprint_inputs(mapping, prefer_instrument_index),
                                          [&] { return read_discount_mapping(mapping, prefer_instrument_index); });
}

constexpr std::string_view policy_result =
    "Discount-policy handle, for VJ.PRICER.CREATE or for the policy argument of an evaluation.";

}  // namespace

extern constexpr WorksheetFunction vj_discount_policy_csa{
    .name = "VJ.DISCOUNT.POLICY.CSA",
    .internal_name = "vj_discount_policy_csa",
    .route = Route::Definition,
    .category = Category::Pricing,
    .body = create_csa_discount_policy,
    .description = "Creates a native single-curve CSA discount policy",
    .parameters = {takes::text("name"),
                   takes::text("collateral_currency",
                               "Three-letter code of the currency in which collateral is posted; flows in any other "
                               "are discounted on the Collateral: curve of the two"),
                   takes::text("collateral_index",
                               "Market index that the collateral earns, for example SOFR; its curve discounts the "
                               "flows in the collateral currency")},
    .result = policy_result,
    .errors = pricing_errors,
};

extern constexpr WorksheetFunction vj_discount_policy_fixed_income{
    .name = "VJ.DISCOUNT.POLICY.FIXED.INCOME",
    .internal_name = "vj_discount_policy_fixed_income",
    .route = Route::Definition,
    .category = Category::Pricing,
    .body = create_fixed_income_discount_policy,
    .description = "Creates a native fixed-income discount policy from a currency and an ordinary discount-curve index",
    .parameters = {takes::text("name"),
                   takes::anything("currency", "Scalar, row or column of three-letter currency codes, each once"),
                   takes::anything("market_index",
                                   "Scalar, row or column with the discount-curve index of each currency, for example "
                                   "SOFR"),
                   takes::anything("prefer_instrument_index",
                                   "Optional TRUE discounts an instrument on the index that it names, if it names "
                                   "one; omitted or blank defaults to FALSE")},
    .result = policy_result,
    .errors = pricing_errors,
};

}  // namespace dravik::addin
