/*
 * Pins down which curve two discount policies choose for a target made of an asset class, an
 * optional index of its own and a currency. One policy looks the currency up in a map, the other
 * answers with a single collateral curve or a basis index built from it. Refusals are compared by
 * their full text.
 */
#include "dravik/indices/discount_policy.hpp"

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum Currency;

const DiscountTarget plain_bond{AssetClass::FixedIncome, std::nullopt, USD};
const DiscountTarget bond_with_own_curve{AssetClass::FixedIncome, MarketIndex::FedFunds, USD};

TEST(FixedIncomeDiscountPolicy, TakesTheInstrumentsOwnCurveOnlyWhenToldTo) {
    const FixedIncomeDiscountPolicy by_currency({{EUR, MarketIndex::ESTR}, {USD, MarketIndex::SOFR}}, false);
    EXPECT_EQ(must(by_currency.discount_index(bond_with_own_curve)), MarketIndex::SOFR);
    // The map names EUR first, yet SOFR leads the list, so callers must not expect insertion
    // order.
    EXPECT_EQ(by_currency.discount_indices(), (std::vector<MarketIndex>{MarketIndex::SOFR, MarketIndex::ESTR}));

    const FixedIncomeDiscountPolicy preferring({{USD, MarketIndex::SOFR}}, true);
    EXPECT_EQ(must(preferring.discount_index(bond_with_own_curve)), MarketIndex::FedFunds);
    EXPECT_EQ(must(preferring.discount_index(plain_bond)), MarketIndex::SOFR);
}

TEST(FixedIncomeDiscountPolicy, RefusesOtherAssetClassesAndUnmappedCurrencies) {
    const FixedIncomeDiscountPolicy policy({{EUR, MarketIndex::ESTR}}, true);
    // EUR is mapped and the target has its own index, so the asset class alone causes this
    // refusal.
    EXPECT_EQ(error_of(policy.discount_index({AssetClass::InterestRate, MarketIndex::ESTR, EUR})),
              "Invalid value error: Unsupported asset class for FixedIncomeDiscountPolicy: InterestRate");
    EXPECT_EQ(error_of(policy.discount_index(plain_bond)),
              "Invalid value error: No discount curve configured for currency USD");
}

TEST(SingleCurveCSADiscountPolicy, DiscountsForeignFlowsOnTheCollateralBasisCurve) {
    const SingleCurveCSADiscountPolicy policy(MarketIndex::ESTR, EUR);
    EXPECT_EQ(must(policy.discount_index(DiscountTarget::of(EUR))), MarketIndex::ESTR);
    // The bond's own FedFunds index is ignored here; the flow currency comes before the collateral
    // currency.
    EXPECT_EQ(to_string(must(policy.discount_index(bond_with_own_curve))), "COLL:USD/EUR");
    EXPECT_EQ(policy.discount_indices(), std::vector<MarketIndex>{MarketIndex::ESTR});
}

}  // namespace
}  // namespace dravik
