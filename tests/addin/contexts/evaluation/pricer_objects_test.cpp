/*
 * Checks how a grid of setting names and values is read for a native pricer, and which fault is
 * named first when a pricer cannot be built. The grid passes through read_pricer_settings on its
 * own, or goes to build_native_pricer with a pricer name and a discount policy.
 */
#include "addin/contexts/evaluation/pricer_objects.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "addin/contexts/evaluation/pricer_settings.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

constexpr const char* hull_white = "Closed-form Hull White swaption pricer";
constexpr InputCell::Blank blank;

SharedDiscountPolicy sofr_collateral() {
    return std::make_shared<const SingleCurveCSADiscountPolicy>(MarketIndex::SOFR, Currency::USD);
}

TEST(PricerSettings, AreReadUnderAnOptionalHeaderAndPastBlanks) {
    // ALPHA matches alpha, and a row with nothing but blanks is passed over. A named setting with
    // a blank value stays unset rather than becoming 0.
    const PricerSettings model = must(
        read_pricer_settings(hull_white, {{"Setting", " value "}, {"ALPHA", 0.03}, {blank, " "}, {"Sigma", blank}}));
    EXPECT_EQ(model.alpha, 0.03);
    EXPECT_EQ(model.sigma, std::nullopt);

    // Spaces inside a name are ignored, text values are trimmed, and 1.0 reads as true.
    const PricerSettings loan = must(read_pricer_settings(
        "LoanPricer", {{"Refinancing benchmark index", " SOFR "}, {"Rebuild amortization for fair rate", 1.0}}));
    EXPECT_EQ(loan.refinancing_benchmark_index, MarketIndex(MarketIndex::SOFR));
    EXPECT_EQ(loan.rebuild_amortization_for_fair_rate, true);
}

TEST(PricerObjects, NameTheFirstThingThatIsWrong) {
    // Settings are checked before the pricer's name, so Oracle is called unknown only without
    // them. A setting with a blank value still counts as seen, which makes the later ALPHA a
    // duplicate.
    const struct {
        const char* pricer;
        InputGrid settings;
        const char* message;
    } cases[] = {
        {"Oracle", {}, "unknown native pricer 'Oracle'"},
        {"Oracle", {{" Alpha ", 0.03}}, "setting 'Alpha' is not supported by Oracle"},
        {"FxForwardPricer", {{"Alpha", 0.03}}, "setting 'Alpha' is not supported by FxForwardPricer"},
        {hull_white, {{1.0, 0.03}}, "pricer setting name must be text"},
        {hull_white, {{"Setting", 1.0}}, "settings header must be text"},
        {hull_white, {{"Alpha", blank}, {"ALPHA", 0.03}}, "duplicate pricer setting 'ALPHA'"},
        {hull_white, {{"Alpha", "0.03"}}, "Alpha must be a finite numeric cell"},
        {hull_white, {{"Sigma", 0.01}}, "Hull-White pricer requires an Alpha setting"},
        {hull_white, {{"Alpha", 0.03}}, "Hull-White pricer requires a Sigma setting"},
        {hull_white, {{"Alpha", 0.0}, {"Sigma", 0.01}}, "Alpha must be positive and Sigma nonnegative"},
        {hull_white, {{"Alpha", 0.03}, {"Sigma", -0.01}}, "Alpha must be positive and Sigma nonnegative"},
        {"LoanPricer", {{"RefinancingBenchmarkIndex", 1.0}}, "RefinancingBenchmarkIndex must be text"},
        {"LoanPricer",
         {{"RebuildAmortizationForFairRate", 2.0}},
         "RebuildAmortizationForFairRate must be TRUE/FALSE or numeric 0/1"},
    };
    for (const auto& [pricer, settings, message] : cases)
        EXPECT_EQ(error_of(build_native_pricer(pricer, sofr_collateral(), settings)), message);

    // The name is unknown too, but the missing policy is reported first.
    EXPECT_EQ(error_of(build_native_pricer("Oracle", nullptr)), "an explicit discount-policy handle is required");
    // Sigma may be zero; Alpha may not.
    EXPECT_TRUE(build_native_pricer(hull_white, sofr_collateral(), {{"Alpha", 0.03}, {"Sigma", 0.0}}));
}

}  // namespace
}  // namespace dravik::addin
