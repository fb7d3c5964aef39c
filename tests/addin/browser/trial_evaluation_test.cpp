/*
 * Checks that the browser's preview of a trade or instrument agrees with the worksheet evaluation,
 * and that a wrong query is refused for its first fault. The fixture stores a market, a pricer, a
 * swap and a position in one workbook registry and keeps their handles. A test builds a query from
 * those handles and some texts, passes it through trial_evaluation, and compares the texts
 * returned with what evaluate_trade_with_pricer gives for the same handles. Numbers are parsed
 * back from the cells and mostly compared exactly, so the texts must round-trip a double. Some
 * tests feed hand-built results straight to pricing_results_view, which needs neither registry nor
 * pricer.
 */
#include "addin/browser/trial_evaluation.hpp"

#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addin/contexts/evaluation/pricer_objects.hpp"
#include "addin/contexts/evaluation/trade_evaluation.hpp"
#include "addin/contexts/instrument_objects.hpp"
#include "addin/contexts/pricing_context.hpp"
#include "addin/registry/object_registry.hpp"
#include "tests/addin/browser/workbook_cells.hpp"
#include "tests/dravik/pricers/pricing_checks.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using Texts = std::vector<std::string>;
using Indices = std::vector<std::uint64_t>;

// The preview tests type this date as the text 2025-03-10 and compare against positions and bonds
// that start today, so the constant and those texts must change together.
constexpr Date today = sample_market_date;
constexpr double notional = 1e6;

/// Receives the fixed rate against SOFR for five years.
InstrumentContract sofr_swap(double fixed_rate) {
    return {must(MakeSwap{.identifier = "swap",
                          .market_index = MarketIndex::SOFR,
                          .currency = Currency::USD,
                          .notional = notional,
                          .fixed_rate = fixed_rate,
                          .start = today,
                          .maturity = must(today.advance(years(5)))}
                     .build()),
            notional};
}

/// Issued today, semiannual 30/360.
InstrumentContract usd_bond() {
    return {must(MakeFixedRateBond{.identifier = "bond",
                                   .currency = Currency::USD,
                                   .notional = notional,
                                   .rate = 0.0425,
                                   .rate_definition = RateDefinition{DayCounter::Thirty360, Compounding::Compounded,
                                                                     Frequency::Semiannual},
                                   .start = today,
                                   .maturity = must(today.advance(years(10)))}
                     .build()),
            notional};
}

// Reads the whole cell as a double. from_chars ignores the locale and rounds to the nearest
// double, which is what lets the tests compare with EXPECT_EQ instead of a tolerance.
double number_in(const std::string& cell) {
    double number = 0.0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), number);
    // Both conditions count: "12abc" parses without an error but stops at the "a", while an empty
    // cell stops at its own end and shows only in the error code.
    if (error != std::errc() || end != cell.data() + cell.size()) throw std::runtime_error("not a number: " + cell);
    return number;
}

/// A workbook with a SOFR market, a discounting pricer, a swap and a position on it, as the worksheet would store them.
class TrialEvaluation : public testing::Test {
protected:
    // Lets the handle members below store an object and keep its handle in one initialiser, so
    // cells must already be constructed when this runs.
    template <class T>
    std::string store(std::string_view name, T object) {
        return cells.store(name, std::move(object));
    }

    // Leaves the trade date, side and anchor unset, as a stored trade requires; a preview of a
    // bare instrument has to fill them in afterwards.
    BrowserQuery asking(std::string request) const {
        return {.context = context, .pricer = pricer, .request = std::move(request)};
    }

    // Resolves the handle before the call and passes on the object, so only faults of the query or
    // of the object's kind come back in the result; a handle that does not resolve is stopped by
    // must instead.
    WorksheetResult<BrowserView> browse(const std::string& handle, const BrowserQuery& query) {
        return trial_evaluation(registry, must(registry.resolve(handle))->object, query);
    }

    /// What VJ.EVALUATE computes for the same trade.
    EvaluationResults evaluated(const std::string& handle, RequestItem request) {
        // The context is held in a local for as long as the evaluation uses the market it refers
        // to.
        const PricingContext market = must(resolve_context(registry, context));
        return must(evaluate_trade_with_pricer(registry, *market, handle, {&request, 1}, {.pricer = pricer}));
    }

    // Members are initialised in the order they are declared: the cells, the reference into them,
    // then the handles, each of which is made by storing into the cells. Moving a handle above
    // this line would use the cells before they exist.
    WorkbookCells cells{7};
    WorkbookRegistry& registry = cells.registry;

    const std::string context = store("usd", MarketData(usd_market()));
    const std::string pricer = store("dcf", must(build_native_pricer("DiscountedCashflowPricer", sofr_collateral())));
    const std::string swap = store("swap", sofr_swap(0.04));
    // The same 4% swap as the bare instrument above, but held as a LongReceive position from
    // today. A Receive preview of the one must therefore price exactly like the other.
    const std::string trade = store("trade", must(create_position(sofr_swap(0.04), today, TradeSide::LongReceive)));
};

TEST_F(TrialEvaluation, ShowsThePresentValueThatTheWorksheetShows) {
    const BrowserView view = must(browse(trade, asking("Value")));
    EXPECT_EQ(view.title, "PV");
    EXPECT_EQ(view.columns, (std::vector<std::string>{"Result", "Value"}));
    // Column indices start at 0, so 1 is the "Value" column.
    EXPECT_EQ(view.numeric_columns, Indices{1});
    EXPECT_EQ(view.message, "Monetary PV under the selected pricer's conventions.");
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0][0], "PV");
    // An exact comparison: a cell rounded for display would parse to a different double and fail
    // here.
    EXPECT_EQ(number_in(view.rows[0][1]), *evaluated(trade, Measure::Value).price);
    EXPECT_TRUE(view.error.empty());
}

// A bare instrument becomes a position through the date and side of the query. Receive must
// reproduce the stored LongReceive position, and Pay its exact negative, so the side may change
// nothing but the sign.
TEST_F(TrialEvaluation, PreviewsAnInstrumentOnEitherSideOfTheGivenTradeDate) {
    BrowserQuery query = asking("Value");
    // Spaces around the date are accepted; around a side, request or anchor name they are refused,
    // as the last test shows.
    query.trade_date = " 2025-03-10 ";
    query.side = "Receive";
    const double received = number_in(must(browse(swap, query)).rows[0][1]);
    EXPECT_EQ(received, *evaluated(trade, Measure::Value).price);

    query.side = "Pay";
    EXPECT_EQ(number_in(must(browse(swap, query)).rows[0][1]), -received);
}

// Tests the rate by its meaning rather than against the evaluator: the rate shown becomes the
// fixed rate of a new swap, whose value must then vanish.
TEST_F(TrialEvaluation, ShowsTheFairRateOfTheChosenLeg) {
    BrowserQuery query = asking("FairRate");
    const BrowserView view = must(browse(trade, query));
    EXPECT_EQ(view.title, "Fair rate");
    EXPECT_EQ(view.message, "Decimal rate for the selected zero-based leg or loan segment.");
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0][0], "Fair rate");

    // A swap struck at its fair rate is worth nothing.
    const std::string par =
        store("par", must(create_position(sofr_swap(number_in(view.rows[0][1])), today, TradeSide::LongReceive)));
    // The tolerance is 1e-8 of the notional, or 0.01 on 1,000,000, because the rate and the value
    // both come out of floating-point sums and need not cancel exactly.
    EXPECT_NEAR(*evaluated(par, Measure::Value).price, 0.0, 1e-8 * notional);

    // Legs count from 0, so a swap of two legs has targets 0 and 1, and 2 is the first one out of
    // range. Only part of the message is searched for, which leaves the text around it free.
    query.target = 2;
    EXPECT_NE(error_of(browse(trade, query)).find("Fair-rate leg 2 is out of range for 2 legs"), std::string::npos);
}

TEST_F(TrialEvaluation, PricesABondPreviewAtItsAnchor) {
    const std::string bond = store("bond", usd_bond());
    // Replaces the fixture's pricer for this query with one whose policy maps USD to the SOFR
    // index.
    const std::string bonds = store(
        "bonds", must(build_native_pricer(
                     "BondPricer", std::make_shared<const FixedIncomeDiscountPolicy>(
                                       std::map{std::pair{Currency::USD, MarketIndex(MarketIndex::SOFR)}}, false))));
    BrowserQuery query = asking("Value");
    query.pricer = bonds;
    query.trade_date = "2025-03-10";
    query.side = "Receive";
    query.pricing_anchor = "CleanPrice";
    // The anchor is a price per 100 of notional: 100 / 100 * 1,000,000 gives the 1,000,000
    // expected below. The price is given, so the 4.25% coupon does not enter.
    query.anchor_value = 100.0;
    // Clean at par on its issue date, with nothing accrued.
    EXPECT_NEAR(number_in(must(browse(bond, query)).rows[0][1]), notional, 1e-6);

    // Both halves of the anchor are cleared, because one without the other is refused earlier and
    // in other words. With neither, the query gets as far as the bond's own requirement.
    query.pricing_anchor.clear();
    query.anchor_value.reset();
    EXPECT_EQ(error_of(browse(bond, query)), "bond positions require a pricing_anchor and anchor_value");
}

// Walks the evaluator's flows and the view's rows side by side, so the rows must keep the order of
// the flows as well as their number.
TEST_F(TrialEvaluation, ListsTheCashflowsOfTheResults) {
    const BrowserView view = must(browse(trade, asking("Cashflows")));
    const CashflowTable flows = *evaluated(trade, Measure::Cashflows).cashflows;
    EXPECT_EQ(view.title, "Trade cashflows");
    // These are the amount, fixing, accrual period, floor and cap strikes, leg index, signed
    // notional, coupon rate and spread, by their position in the column list checked in the next
    // test.
    EXPECT_EQ(view.numeric_columns, (Indices{2, 4, 5, 6, 7, 8, 13, 14, 15}));
    // Asserted rather than expected, since the loop below indexes the rows by the number of flows.
    ASSERT_EQ(view.rows.size(), flows.size());
    ASSERT_FALSE(flows.empty());

    std::map<std::size_t, int> coupons;
    for (std::size_t index = 0; index < flows.size(); ++index) {
        const CashflowRow& flow = flows[index];
        // Hides the fixture's member of the same name: within the loop, cells means the texts of
        // one row.
        const std::vector<std::string>& cells = view.rows[index];
        ASSERT_EQ(cells.size(), 20u);
        EXPECT_EQ(cells[0], to_string(flow.payment_date));
        EXPECT_EQ(cells[1], to_string(flow.type));
        EXPECT_EQ(number_in(cells[2]), flow.amount);
        EXPECT_EQ(cells[3], to_string(flow.currency));
        EXPECT_EQ(number_in(cells[5]), flow.accrual);
        EXPECT_EQ(cells[8], std::to_string(flow.leg));
        // Columns 9 to 19 describe the coupon, so a flow without details must leave 20 - 9 = 11
        // empty texts.
        if (!flow.details) {
            // Principal, which has no coupon.
            EXPECT_EQ(Texts(cells.begin() + 9, cells.end()), Texts(11)) << cells[1];
            continue;
        }
        ++coupons[flow.leg];
        EXPECT_EQ(cells[9], to_string(flow.details->accrual_start));
        EXPECT_EQ(cells[10], to_string(flow.details->accrual_end));
        EXPECT_EQ(number_in(cells[13]), flow.details->signed_notional);
        EXPECT_EQ(cells[16], to_string(flow.details->day_counter));
        // The fixed leg has a rate and its conventions, the floating leg a fixing on its index.
        if (flow.leg == 0) {
            EXPECT_EQ(number_in(cells[14]), 0.04);
            EXPECT_TRUE(cells[17].starts_with("RateDefinition { day_counter: ")) << cells[17];
            EXPECT_EQ(cells[4], "");
        } else {
            // Dereferences the fixing, so each floating coupon of this swap must carry one; on the
            // fixed leg the same column is blank.
            EXPECT_EQ(number_in(cells[4]), *flow.fixing);
            EXPECT_EQ(cells[11], "SOFR");
            EXPECT_EQ(cells[17], "");
        }
    }
    // Five coupons on each leg of the five-year swap. The count also proves that both branches
    // above ran, which the loop alone would not show if the flows had no details.
    EXPECT_EQ(coupons, (std::map<std::size_t, int>{{0, 5}, {1, 5}}));
}

// Two hand-built flows pin down the text of every column. The rate 0.0000001 and the amount 1e21
// must be written out in digits, without an exponent.
TEST(PricingResultsView, WritesEveryCellOfAFlowAndLeavesThoseOfAnAbsentCouponEmpty) {
    const Date start = Date::from_ymd(2025, 1, 15);
    const Date end = Date::from_ymd(2025, 7, 15);
    EvaluationResults results;
    results.cashflows = CashflowTable{
        {.payment_date = end,
         .type = CashflowType::FixedRateCoupon,
         .amount = 0.5,
         .accrual = 0.25,
         .currency = Currency::EUR,
         .leg = 1,
         .details = CashflowDetails{.coupon_rate = 0.0000001,
                                    .rate_convention = RateConvention{Frequency::Annual, Compounding::Simple},
                                    .payoff = CouponFormula::bounded_index(0.01, std::nullopt),
                                    .overnight_conventions = OvernightCouponConventions{.lookback_days = 2},
                                    .coupon_index = MarketIndex::ESTR,
                                    .signed_notional = -100.0,
                                    .accrual_start = start,
                                    .accrual_end = end,
                                    .day_counter = DayCounter::Actual360}},
        {.payment_date = end, .type = CashflowType::Redemption, .amount = 1e21, .currency = Currency::EUR},
    };
    const BrowserView view = must(pricing_results_view(results, "Cashflows"));
    // The order matters as much as the names: the test above addresses cells by position, so a
    // column inserted here shifts each index after it, numeric_columns included.
    EXPECT_EQ(view.columns, (Texts{"Payment date",
                                   "Type",
                                   "Amount",
                                   "Currency",
                                   "Fixing",
                                   "Accrual period",
                                   "Floor strike",
                                   "Cap strike",
                                   "Leg index",
                                   "Accrual start",
                                   "Accrual end",
                                   "Fixing index",
                                   "Coupon index",
                                   "Signed notional",
                                   "Coupon rate",
                                   "Spread",
                                   "Day count",
                                   "Rate conventions",
                                   "Overnight conventions",
                                   "Payoff"}));
    EXPECT_EQ(view.message,
              "Signed, undiscounted amounts in each row's currency. Rates are decimal; leg indices start at 0.");
    // A coupon without an index of its own fixes on that of its leg.
    EXPECT_EQ(view.rows[0],
              (Texts{"2025-07-15",
                     "FixedRateCoupon",
                     "0.5",
                     "EUR",
                     "",
                     "0.25",
                     "",
                     "",
                     "1",
                     "2025-01-15",
                     "2025-07-15",
                     "ESTR",
                     "ESTR",
                     "-100",
                     "0.0000001",
                     "",
                     "Actual360",
                     "RateDefinition { day_counter: Actual360, compounding: Simple, frequency: Annual }",
                     "OvernightCouponConventions { averaging: Compound, lookback_days: 2, lockout_days: 0, "
                     "observation_shift: false, compound_spread_daily: false }",
                     "Max(Index, Const(0.01))"}));
    // Accrual period and leg index were not set on this flow and print as 0, whereas an absent
    // fixing, strike or coupon detail prints as an empty text.
    EXPECT_EQ(view.rows[1], (Texts{"2025-07-15",
                                   "Redemption",
                                   "1000000000000000000000",
                                   "EUR",
                                   "",
                                   "0",
                                   "",
                                   "",
                                   "0",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   ""}));
}

TEST_F(TrialEvaluation, ListsTheRiskFactorsOfTheResults) {
    const BrowserView view = must(browse(trade, asking("Sensitivities")));
    const Sensitivities sensitivities = *evaluated(trade, Measure::Sensitivities).sensitivities;
    EXPECT_EQ(view.title, "Sensitivities");
    EXPECT_EQ(view.columns, (std::vector<std::string>{"Risk factor", "Sensitivity"}));
    // The values are per unit of rate, so a sensitivity of 250,000 means about 25 for one basis
    // point: 250,000 * 0.0001.
    EXPECT_TRUE(view.message.ends_with("multiply by 0.0001 for a +1 bp estimate.")) << view.message;
    ASSERT_EQ(view.rows.size(), sensitivities.size());
    ASSERT_FALSE(sensitivities.empty());
    for (std::size_t index = 0; index < sensitivities.size(); ++index) {
        EXPECT_EQ(view.rows[index][0], sensitivities[index].label);
        EXPECT_EQ(number_in(view.rows[index][1]), sensitivities[index].value);
    }

    // Sensitivities that are present but empty are a valid result with no rows and a note in the
    // message. Sensitivities that are absent are an error, as the next test shows.
    const BrowserView none = must(pricing_results_view({.sensitivities = Sensitivities{}}, "Sensitivities"));
    EXPECT_TRUE(none.rows.empty());
    EXPECT_TRUE(none.message.ends_with("+1 bp estimate. No risk factors were returned.")) << none.message;
}

TEST(PricingResultsView, NamesTheMeasureThatThePricerLeftOut) {
    const struct {
        const char* request;
        const char* message;
    } cases[] = {
        {"Value", "This pricer did not return PV for this trade."},
        {"FairRate", "This pricer did not return Fair rate for this trade."},
        {"Sensitivities", "This pricer did not return sensitivities for this trade."},
        {"Cashflows", "This pricer did not return cashflows for this trade."},
    };
    // The results hold no measure, so each request must be refused by a message naming what it
    // asked for, in the wording of the view's titles for PV and Fair rate.
    for (const auto& [request, message] : cases)
        EXPECT_EQ(error_of(pricing_results_view({.price = std::nullopt}, request)), message) << request;
}

// Some queries are wrong in two ways at once, and the message expected tells which check comes
// first: the pricer before the request, and the date before the side. Reordering the checks
// changes what the user is told and fails here.
TEST_F(TrialEvaluation, RefusesTheFirstThingThatIsWrong) {
    // Keeps the pricer's handle up to and including its last colon and puts 999 after it, which
    // gives a handle of the right form that the registry refuses.
    const std::string stale_pricer = pricer.substr(0, pricer.rfind(':') + 1) + "999";
    // Starts from a query that is valid for the stored trade and applies the change last, so a
    // case spells out only what it spoils.
    const auto on = [&](std::string handle, auto change) {
        BrowserQuery query{.context = context, .pricer = pricer, .request = "Value"};
        change(query);
        return error_of(browse(handle, query));
    };
    // Fills in a valid date and side before the case's own change, which can therefore overwrite
    // or clear them.
    const auto previewed = [&](auto change) {
        return on(swap, [&](BrowserQuery& query) {
            query.trade_date = "2025-03-10";
            query.side = "Receive";
            change(query);
        });
    };
    const std::string choose_request = "Choose PV, Cashflows, Fair rate or Sensitivities.";
    const std::string choose_date = "Choose a trade date for the instrument preview.";
    const std::string choose_side = "Choose Receive or Pay for the instrument preview.";
    const std::string choose_anchor = "Supply a bond anchor and value together: CleanPrice, DirtyPrice or ZSpread.";
    const std::string own_terms =
        "Stored trades use their own position terms; select the instrument to preview different terms.";

    // A live handle of the wrong kind. The expected text comes from resolve_context itself, so the
    // view must pass that error on unchanged.
    EXPECT_EQ(on(trade, [&](auto& query) { query.context = pricer; }), error_of(resolve_context(registry, pricer)));
    // The pricer and the request are both wrong; the pricer's error must win.
    EXPECT_EQ(on(trade,
                 [&](auto& query) {
                     query.pricer = stale_pricer;
                     query.request = "value";
                 }),
              error_of(registry.resolve(stale_pricer)));
    // This handle does resolve, but to a market, so the refusal concerns the kind of object and
    // again comes before that of the request.
    EXPECT_EQ(on(trade,
                 [&](auto& query) {
                     query.pricer = context;
                     query.request = "value";
                 }),
              "Select an explicit pricer.");
    // Request names must match letter for letter. The lower case, padding and FairRate(1) that
    // parse_request takes are refused here, and so is the title PV.
    for (const char* request : {"value", "PV", " Value", "FairRate(1)", ""})
        EXPECT_EQ(on(trade, [&](auto& query) { query.request = request; }), choose_request) << request;
    EXPECT_EQ(on(trade, [&](auto& query) { query.side = "Receive"; }), own_terms);
    // An anchor value of 0.0 still counts as given, because the test is whether the optional is
    // set, not whether it is zero.
    EXPECT_EQ(on(trade, [&](auto& query) { query.anchor_value = 0.0; }), own_terms);
    EXPECT_EQ(on(context, [](auto&) {}), "evaluate requires a trade, received PricingContext");

    // Blank texts count as no date, and 2025-02-30 has the right form but is no day of the
    // calendar.
    for (const char* date : {"", "   ", "10/03/2025", "2025-02-30"})
        EXPECT_EQ(previewed([&](auto& query) { query.trade_date = date; }), choose_date) << date;
    EXPECT_EQ(previewed([](auto& query) {
                  query.trade_date.clear();
                  query.side = "Sell";
              }),
              choose_date);
    for (const char* side : {"", "receive", "LongReceive", " Pay"})
        EXPECT_EQ(previewed([&](auto& query) { query.side = side; }), choose_side) << side;

    // In turn: a value without a name, a name without a value, an unknown name, the wrong case and
    // a leading space. The last three supply both halves and fail on the name alone.
    const struct {
        const char* anchor;
        std::optional<double> value;
    } anchors[] = {{"", 99.0}, {"CleanPrice", std::nullopt}, {"OAS", 0.01}, {"cleanprice", 99.0}, {" ZSpread", 0.0}};
    for (const auto& [anchor, value] : anchors)
        EXPECT_EQ(previewed([&](auto& query) {
                      query.pricing_anchor = anchor;
                      query.anchor_value = value;
                  }),
                  choose_anchor)
            << anchor;

    // The position's own refusal: only a bond takes an anchor.
    EXPECT_EQ(previewed([](auto& query) {
                  // Name and value are both well formed, so the preview's own anchor check passes
                  // and the refusal comes from a later step, because the instrument is a swap.
                  query.pricing_anchor = "CleanPrice";
                  query.anchor_value = 99.0;
              }),
              "pricing anchor, settlement date and spread day counter require a bond");
}

}  // namespace
}  // namespace dravik::addin
