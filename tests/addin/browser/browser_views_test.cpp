/*
 * Checks what the object browser answers: its job's argument checks, the limit on work done on the
 * main thread, and how JSON values, pricing results and stored objects turn into rows. The tests
 * of the limit put a context, a pricer and a trade into one workbook and send queries with a bound
 * or without one. Curves that a query builds stay in the context and cost later queries nothing.
 * The order of calls within such a test is therefore part of what it checks, and moving a line can
 * turn a refusal into an answer.
 */
#include "addin/browser/browser_views.hpp"

#include <gtest/gtest.h>

#include "addin/browser/object_description.hpp"
#include "addin/browser/trial_evaluation.hpp"
#include "addin/contexts/evaluation/portfolio.hpp"
#include "addin/contexts/evaluation/pricer_objects.hpp"
#include "addin/contexts/instrument_objects.hpp"
#include "addin/contexts/pricing_context.hpp"
#include "addin/registry/object_registry.hpp"
#include "dravik/core/json/from_text.hpp"
#include "tests/addin/browser/workbook_cells.hpp"
#include "tests/dravik/market/sample_markets.hpp"
#include "tests/dravik/pricers/pricing_checks.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using Rows = std::vector<BrowserDetail>;

TEST(BrowserJob, RefusesArgumentsThatNoCompanionSendsAndPassesOnTheReadersMessage) {
    // Declared before the registries that are given it, so that it is destroyed after them.
    RegistryObserver nobody;
    ObjectRegistry registries(nobody);
    WorkbookRegistry& registry = registries.workbook(1);
    // Takes the job's four arguments in order; the first is the handle and the last the request as
    // JSON text.
    const auto run = [&](std::vector<EngineValue> arguments) { return browser_job.run_native(arguments, registry); };
    // A number where the request text belongs. The next two checks misplace a value in the first
    // and second positions, and each gets the same message.
    EXPECT_EQ(run({"", "", "", 1.0}).error(), "invalid browser job");
    EXPECT_EQ(run({1.0, "", "", "{}"}).error(), "invalid browser job");
    // A blank is not an empty text: the next call has "" in this place and gets as far as the
    // parser.
    EXPECT_EQ(run({"", EngineValue::Blank{}, "", "{}"}).error(), "invalid browser job");
    const auto unreadable = run({"", "", "", "{"});
    ASSERT_FALSE(unreadable);
    // Compared with the parser's own message instead of a literal, so rewording the parser does
    // not break this test.
    EXPECT_EQ(unreadable.error(), BrowserQuery::parse("{").error());
    // The handle comes from the arguments, not from the request's text.
    EXPECT_EQ(run({"VJObject:Note", "", "", R"({"handle":"VJObject:Note:w1~note:1"})"}).error(),
              "invalid object handle 'VJObject:Note'; expected VJObject:<type>:<name>:<revision>");
}

// One quote a week from 1W up to the given number, at a flat 4%. With 800 weeks the curve reaches
// a little over 15 years.
QuoteRows weekly_ois(const char* index, int weeks) {
    QuoteRows rows;
    for (int week = 1; week <= weeks; ++week)
        rows.push_back({formatted("OIS_USD_{}_{}W", index, week), 0.04});
    return rows;
}

/// Monthly coupons, maturing a month apart from fifty years on.
QuoteRows long_bonds(int count) {
    // With 300 bonds the maturities run from 601 to 900 months. At a coupon a month that is 300
    // times 750.5 on average, or about 225,000 cash flows from just 300 quotes.
    QuoteRows rows;
    for (int bond = 1; bond <= count; ++bond)
        rows.push_back({formatted("FixedRateBond_USD_FedFunds_{}M_Monthly_0.04", 600 + bond), 0.04});
    return rows;
}

// The common end of the refusals that involve curves. What comes before it holds counts that
// differ by test, so the tests match the start and the end separately.
constexpr std::string_view to_the_workers =
    "more work than a view on Excel's main thread does. Submit the view to the engine, whose workers build them.";

/// A workbook whose context holds the given curves, with a discounting pricer and a five-year swap on SOFR.
class MainThreadViews {
public:
    // A plain class and not a gtest fixture, because each test passes its own market. The context
    // is stored through `cells`, which works because `cells` is declared, and so initialised,
    // first.
    explicit MainThreadViews(MarketInputs inputs) : context(cells.store("usd", MarketData(std::move(inputs)))) {}

    // An empty bound stands for a worker, which may do any amount of work.
    WorksheetResult<BrowserView> nodes(std::string_view curve, std::optional<std::size_t> bound) {
        return answer_browser_query(registry, {.handle = context, .view = "nodes", .curve = std::string(curve)}, bound);
    }

    // The pricer and trade are the same in each call; just the bound and the requested measure
    // change.
    WorksheetResult<BrowserView> evaluate(std::optional<std::size_t> bound, std::string request = "Sensitivities") {
        const BrowserQuery query{
            .handle = trade, .view = "evaluate", .context = context, .pricer = pricer, .request = std::move(request)};
        return answer_browser_query(registry, query, bound);
    }

    // Looks the context up by its handle and asks how many curves it has built so far. The tests
    // use it to show that a refusal comes before any building.
    std::size_t built() { return must(resolve_context(registry, context))->built_count(); }

    // Members are initialised in the order declared here: the handles below need the cells, and
    // the trade needs the swap. Reordering them would use a member before it exists.
    WorkbookCells cells{1};
    WorkbookRegistry& registry = cells.registry;
    const std::string context;
    // Discounts on SOFR collateral, so valuing the trade asks for the SOFR curve whatever else the
    // context holds.
    const std::string pricer =
        cells.store("dcf", must(build_native_pricer("DiscountedCashflowPricer", sofr_collateral())));
    const InstrumentContract swap{must(MakeSwap{.identifier = "swap",
                                                .market_index = MarketIndex::SOFR,
                                                .currency = Currency::USD,
                                                .notional = 1e6,
                                                .fixed_rate = 0.04,
                                                .start = sample_market_date,
                                                .maturity = must(sample_market_date.advance(years(5)))}
                                           .build()),
                                  1e6};
    // Stored last, as it wraps the swap above.
    const std::string trade =
        cells.store("trade", must(create_position(swap, sample_market_date, TradeSide::LongReceive)));
};

// Takes the inputs by value and returns them, since add_curve changes its argument in place. That
// lets a test build a market inside a constructor call.
MarketInputs with_curve(MarketInputs inputs, const MarketIndex& index, const QuoteRows& rows) {
    add_curve(inputs, index, rows);
    return inputs;
}

TEST(MainThreadViews, BuildOnlyTheCurvesThatTheyNeed) {
    // A SOFR curve of two quotes beside one of 800 weekly quotes, whose bootstrap takes some 0.15 s.
    MarketInputs inputs =
        with_curve(empty_market(), MarketIndex::SOFR, {{"OIS_USD_SOFR_1Y", 0.04}, {"OIS_USD_SOFR_5Y", 0.04}});
    add_curve(inputs, MarketIndex::FedFunds, weekly_ois("FedFunds", 800));
    MainThreadViews book(std::move(inputs));
    // A curve shows one row more than it has quotes: 3 for 2 here, and 801 for 800 below.
    EXPECT_EQ(must(book.nodes("SOFR", max_main_thread_work)).rows.size(), 3);
    // The swap on SOFR moves with its two quotes.
    EXPECT_EQ(must(book.evaluate(max_main_thread_work)).rows.size(), 2);

    // The same bound that let the SOFR curve through refuses this one, in the same context.
    const std::string refused = error_of(book.nodes("FedFunds", max_main_thread_work));
    EXPECT_TRUE(refused.starts_with("Its curves would be bootstrapped from at least 800 quotes, ")) << refused;
    EXPECT_TRUE(refused.ends_with(to_the_workers)) << refused;
    // The one curve is SOFR, built by the queries above; the refused query added none.
    EXPECT_EQ(book.built(), 1);

    // A worker has no bound, and what is built costs nothing more.
    EXPECT_EQ(must(book.nodes("FedFunds", std::nullopt)).rows.size(), 801);
    // The query refused above now succeeds under the same bound, because the unbounded one just
    // before left the curve built.
    EXPECT_EQ(must(book.nodes("FedFunds", max_main_thread_work)).rows.size(), 801);
}

TEST(MainThreadViews, CountTheCurvesThatACurveIsBuiltOnAndThatAPricerAsksFor) {
    // Three-month swaps discounted on a SOFR curve of 800 weekly quotes.
    MarketInputs inputs = with_curve(empty_market(), MarketIndex::SOFR, weekly_ois("SOFR", 800));
    // Two quotes of its own on top of the 800 of the SOFR curve below it make the 802 in the
    // refusal.
    add_curve(inputs, MarketIndex::TermSOFR3m, {{"swap_USD_TermSOFR3m_2Y", 0.04}, {"swap_USD_TermSOFR3m_5Y", 0.04}});
    MainThreadViews book(std::move(inputs));
    const std::string refused = error_of(book.nodes("TermSOFR3m", max_main_thread_work));
    EXPECT_TRUE(refused.starts_with("Its curves would be bootstrapped from at least 802 quotes, ")) << refused;
    EXPECT_TRUE(refused.ends_with(to_the_workers)) << refused;

    // The swap needs the SOFR curve and not the TermSOFR3m one, so the count is 800 and not 802.
    // The trade's own cash flows are added to the work, hence the longer message.
    const std::string refused_trade = error_of(book.evaluate(max_main_thread_work));
    EXPECT_TRUE(
        refused_trade.starts_with("Its curves would be bootstrapped from at least 800 quotes, and the trade "
                                  "has "))
        << refused_trade;
    EXPECT_TRUE(refused_trade.ends_with(to_the_workers)) << refused_trade;
    // Neither refusal built a curve, so the counts came from the quotes and not from a finished
    // bootstrap.
    EXPECT_EQ(book.built(), 0);

    // Builds the SOFR curve as a side effect and gives one sensitivity for each of its 800 quotes.
    EXPECT_EQ(must(book.evaluate(std::nullopt)).rows.size(), 800);
    // With SOFR built, just the curve's own two quotes are left to count, which fits the bound and
    // gives 2 + 1 rows.
    EXPECT_EQ(must(book.nodes("TermSOFR3m", max_main_thread_work)).rows.size(), 3);
}

TEST(MainThreadViews, CountTheCashFlowsOfTheCurvesAndOfTheTrade) {
    // As many quotes each, but some 200,000 cash flows against 2,000.
    MainThreadViews book(with_curve(usd_market(), MarketIndex::FedFunds, long_bonds(300)));
    // Refused with 300 quotes, while the 300 weekly swaps below pass under the same bound. A limit
    // on the number of quotes alone could not tell them apart.
    EXPECT_TRUE(error_of(book.nodes("FedFunds", max_main_thread_work)).ends_with(to_the_workers));
    MainThreadViews swaps(with_curve(usd_market(), MarketIndex::FedFunds, weekly_ois("FedFunds", 300)));
    EXPECT_EQ(must(swaps.nodes("FedFunds", max_main_thread_work)).rows.size(), 301);

    // Its curve is built, so that the swap's own flows are all that counts, and all that the refusal names.
    const std::size_t flows = must(swaps.evaluate(std::nullopt, "Cashflows")).rows.size();
    // One below the trade's number of flows is refused and the number itself is accepted further
    // down, so the bound is inclusive. With 10 flows, 9 would refuse and 10 would pass.
    EXPECT_EQ(error_of(swaps.evaluate(flows - 1)),
              formatted("The trade has {} cash flows, more work than a view on Excel's main thread does. Submit the "
                        "view to the engine, whose workers value it.",
                        flows));
    // The rows are sensitivities, the default request, so their number has nothing to do with the
    // number of flows.
    EXPECT_EQ(must(swaps.evaluate(flows)).rows.size(), 8);
}

TEST(FlattenValue, LabelsEachLeafWithItsPathAndKeepsArraysWhole) {
    // The keys are deliberately out of order and one is null, so the expected rows also show the
    // sorting and the skipping.
    const auto value = json::from_text<json::Value>(
        R"({"b_key":{"day_counter":"Actual360","rate":0.5,"on":true,"none":null},"a":[1,"x"],"count":3})");
    ASSERT_TRUE(value);
    Rows rows;
    // Appends to the vector it is given. The empty first argument is the path so far, so top-level
    // labels get no leading colon.
    flatten_value("", *value, rows);
    // Rows come sorted by key at each level, so `on` precedes `rate`. Underscores become spaces,
    // levels are joined with a colon, and the null member leaves no row. Just JSON numbers are
    // marked numeric, not booleans or arrays.
    const Rows expected{{"a", R"([1,"x"])", false},
                        {"b key: day counter", "Actual360", false},
                        {"b key: on", "true", false},
                        {"b key: rate", "0.5", true},
                        {"count", "3", true}};
    // Stops the test on a mismatch, since the loop indexes both vectors by the same position.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, expected[i].label);
        EXPECT_EQ(rows[i].value, expected[i].value);
        // Prints the label on failure, as two bare booleans would not tell which row differs.
        EXPECT_EQ(rows[i].numeric, expected[i].numeric) << rows[i].label;
    }
}

TEST(PricingResultsView, SaysWhichMeasureThePricerDidNotReturn) {
    // No measure is set, so each request below has to fail.
    const EvaluationResults nothing{};
    const std::pair<std::string_view, std::string_view> missing[] = {
        {"Value", "This pricer did not return PV for this trade."},
        {"FairRate", "This pricer did not return Fair rate for this trade."},
        {"Sensitivities", "This pricer did not return sensitivities for this trade."},
        {"Cashflows", "This pricer did not return cashflows for this trade."},
    };
    // The message names the measure in the view's words, so the request "Value" is reported as PV.
    for (const auto& [request, message] : missing)
        EXPECT_EQ(pricing_results_view(nothing, request).error().reason(), message);

    // Sensitivities that are present but empty are an answer, not a failure: the view succeeds
    // with no rows and says so in its message.
    const auto none = pricing_results_view({.sensitivities = Sensitivities{}}, "Sensitivities");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->rows.empty());
    EXPECT_TRUE(none->message.ends_with(" No risk factors were returned."));
}

TEST(PricingResultsView, LeavesTheCouponCellsOfAPlainFlowEmpty) {
    // A repayment with no coupon fields set, so the row shows what the view writes for missing
    // data.
    const CashflowRow principal{.payment_date = Date::parse("2030-03-12").value(),
                                .type = CashflowType::Redemption,
                                .amount = -1e7,
                                .currency = Currency::EUR,
                                .leg = 1};
    const auto view = pricing_results_view({.cashflows = CashflowTable{principal}}, "Cashflows");
    ASSERT_TRUE(view);
    // The 20 columns are the nine compared in full below and the eleven that must be empty.
    ASSERT_EQ(view->columns.size(), 20u);
    ASSERT_EQ(view->rows.size(), 1u);
    // The amount is written out as -10000000, not as -1e+07. The last cell is the leg; the unset
    // fields between currency and leg are empty except for one that shows 0.
    const std::vector<std::string> expected{"2030-03-12", "Redemption", "-10000000", "EUR", "", "0", "", "", "1"};
    const std::vector<std::string>& row = view->rows[0];
    EXPECT_EQ(std::vector(row.begin(), row.begin() + 9), expected);
    // Compares with a vector of eleven empty strings, which checks the row's length as well: 9 +
    // 11 = 20.
    EXPECT_EQ(std::vector(row.begin() + 9, row.end()), std::vector<std::string>(11));
}

TEST(DescribeObject, CountsAPortfoliosTradesAsANumber) {
    // The identifier "a" appears twice and is counted twice, so the answer is 3 entries and not 2
    // distinct trades.
    const BrowserObjectEntry entry =
        describe_object(StoredObject(Portfolio{.identifier = "book", .trades = {"a", "b", "a"}}));
    EXPECT_EQ(entry.kind, "Portfolio");
    EXPECT_EQ(entry.family, "Portfolios");
    ASSERT_EQ(entry.details.size(), 1u);
    EXPECT_EQ(entry.details[0].label, "Trades");
    EXPECT_EQ(entry.details[0].value, "3");
    // The value is text even for a count; this flag is what marks it as a number.
    EXPECT_TRUE(entry.details[0].numeric);
    // A portfolio has no curves of its own to offer, so the list stays empty.
    EXPECT_TRUE(entry.curves.empty());
}

}  // namespace
}  // namespace dravik::addin
