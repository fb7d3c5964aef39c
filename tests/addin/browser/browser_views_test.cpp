#include "addin/browser/browser_views.hpp"

#include <gtest/gtest.h>

#include "addin/browser/object_description.hpp"
#include "addin/browser/trial_evaluation.hpp"
#include "addin/contexts/evaluation/portfolio.hpp"
#include "addin/contexts/pricing_context.hpp"
#include "addin/registry/object_registry.hpp"
#include "dravik/core/json/from_text.hpp"
#include "tests/dravik/market/sample_markets.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using Rows = std::vector<BrowserDetail>;

TEST(BrowserJob, RefusesArgumentsThatNoCompanionSendsAndPassesOnTheReadersMessage) {
    RegistryObserver nobody;
    ObjectRegistry registries(nobody);
    WorkbookRegistry& registry = registries.workbook(1);
    const auto run = [&](std::vector<EngineValue> arguments) { return browser_job.run_native(arguments, registry); };
    EXPECT_EQ(run({"", "", "", 1.0}).error(), "invalid browser job");
    EXPECT_EQ(run({1.0, "", "", "{}"}).error(), "invalid browser job");
    EXPECT_EQ(run({"", EngineValue::Blank{}, "", "{}"}).error(), "invalid browser job");
    const auto unreadable = run({"", "", "", "{"});
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error(), BrowserQuery::parse("{").error());
    // The handle comes from the arguments, not from the request's text.
    EXPECT_EQ(run({"VJObject:Note", "", "", R"({"handle":"VJObject:Note:w1~note:1"})"}).error(),
              "invalid object handle 'VJObject:Note'; expected VJObject:<type>:<name>:<revision>");
}

/// A context of the sample market with another curve, of weekly swaps.
struct WeeklyCurve {
    explicit WeeklyCurve(std::size_t weeks) {
        MarketInputs inputs = usd_market();
        QuoteRows rows;
        for (std::size_t week = 1; week <= weeks; ++week)
            rows.push_back({formatted("OIS_USD_FedFunds_{}W", week), 0.04});
        add_curve(inputs, MarketIndex::FedFunds, rows);
        registry.begin_engine_call({{1, 0, 0}, "vj_test", 0});
        context = must(registry.store("usd", MarketData(std::move(inputs)), fingerprint_inputs(1)));
        registry.end_call(true);
    }

    WorksheetResult<BrowserView> nodes(std::string_view curve, std::optional<std::size_t> bound) {
        return answer_browser_query(registry, {.handle = context, .view = "nodes", .curve = std::string(curve)}, bound);
    }

    RegistryObserver nobody;
    ObjectRegistry registries{nobody};
    WorkbookRegistry& registry = registries.workbook(1);
    std::string context;
};

TEST(BrowserViews, LeaveToTheWorkersWhatWouldHoldTheMainThread) {
    WeeklyCurve small(max_main_thread_bootstrap_quotes - 8);
    EXPECT_EQ(must(small.nodes("FedFunds", max_main_thread_bootstrap_quotes)).rows.size(),
              max_main_thread_bootstrap_quotes - 7);

    WeeklyCurve large(max_main_thread_bootstrap_quotes - 7);
    const auto refused = large.nodes("SOFR", max_main_thread_bootstrap_quotes);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().reason(),
              "Its curves would be bootstrapped from 501 quotes, and a view on Excel's main thread builds at most 500. "
              "Submit the view to the engine, whose workers build them.");
    EXPECT_EQ(must(resolve_context(large.registry, large.context))->built_count(), 0);

    // What is built no longer counts, and a worker has no bound.
    EXPECT_EQ(must(large.nodes("SOFR", std::nullopt)).rows.size(), 9);
    EXPECT_EQ(must(large.nodes("SOFR", max_main_thread_bootstrap_quotes)).rows.size(), 9);
    EXPECT_EQ(must(large.nodes("FedFunds", max_main_thread_bootstrap_quotes)).rows.size(),
              max_main_thread_bootstrap_quotes - 6);
}

TEST(FlattenValue, LabelsEachLeafWithItsPathAndKeepsArraysWhole) {
    const auto value = json::from_text<json::Value>(
        R"({"b_key":{"day_counter":"Actual360","rate":0.5,"on":true,"none":null},"a":[1,"x"],"count":3})");
    ASSERT_TRUE(value);
    Rows rows;
    flatten_value("", *value, rows);
    const Rows expected{{"a", R"([1,"x"])", false},
                        {"b key: day counter", "Actual360", false},
                        {"b key: on", "true", false},
                        {"b key: rate", "0.5", true},
                        {"count", "3", true}};
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, expected[i].label);
        EXPECT_EQ(rows[i].value, expected[i].value);
        EXPECT_EQ(rows[i].numeric, expected[i].numeric) << rows[i].label;
    }
}

TEST(PricingResultsView, SaysWhichMeasureThePricerDidNotReturn) {
    const EvaluationResults nothing{};
    const std::pair<std::string_view, std::string_view> missing[] = {
        {"Value", "This pricer did not return PV for this trade."},
        {"FairRate", "This pricer did not return Fair rate for this trade."},
        {"Sensitivities", "This pricer did not return sensitivities for this trade."},
        {"Cashflows", "This pricer did not return cashflows for this trade."},
    };
    for (const auto& [request, message] : missing)
        EXPECT_EQ(pricing_results_view(nothing, request).error().reason(), message);

    const auto none = pricing_results_view({.sensitivities = Sensitivities{}}, "Sensitivities");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->rows.empty());
    EXPECT_TRUE(none->message.ends_with(" No risk factors were returned."));
}

TEST(PricingResultsView, LeavesTheCouponCellsOfAPlainFlowEmpty) {
    const CashflowRow principal{.payment_date = Date::parse("2030-03-12").value(),
                                .type = CashflowType::Redemption,
                                .amount = -1e7,
                                .currency = Currency::EUR,
                                .leg = 1};
    const auto view = pricing_results_view({.cashflows = CashflowTable{principal}}, "Cashflows");
    ASSERT_TRUE(view);
    ASSERT_EQ(view->columns.size(), 20u);
    ASSERT_EQ(view->rows.size(), 1u);
    const std::vector<std::string> expected{"2030-03-12", "Redemption", "-10000000", "EUR", "", "0", "", "", "1"};
    const std::vector<std::string>& row = view->rows[0];
    EXPECT_EQ(std::vector(row.begin(), row.begin() + 9), expected);
    EXPECT_EQ(std::vector(row.begin() + 9, row.end()), std::vector<std::string>(11));
}

TEST(DescribeObject, CountsAPortfoliosTradesAsANumber) {
    const BrowserObjectEntry entry =
        describe_object(StoredObject(Portfolio{.identifier = "book", .trades = {"a", "b", "a"}}));
    EXPECT_EQ(entry.kind, "Portfolio");
    EXPECT_EQ(entry.family, "Portfolios");
    ASSERT_EQ(entry.details.size(), 1u);
    EXPECT_EQ(entry.details[0].label, "Trades");
    EXPECT_EQ(entry.details[0].value, "3");
    EXPECT_TRUE(entry.details[0].numeric);
    EXPECT_TRUE(entry.curves.empty());
}

}  // namespace
}  // namespace dravik::addin
