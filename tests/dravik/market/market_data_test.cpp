/*
 * Exercises a market that is made from plain inputs and builds its curves when they are asked for.
 * A request pulls in the curves it depends on, and what is built is kept and shared with copies of
 * the market, so many checks count built elements or compare pointers. Errors are compared as
 * whole strings, which pins both the wording and which of several faults is reported first. The
 * last test checks the lists of configurations alone, with no market built from them.
 */
#include "dravik/market/market_data.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "dravik/market/market_data_response.hpp"
#include "tests/dravik/market/sample_markets.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum Currency;

const MarketIndex acme = MarketIndex::credit("ACME");

MarketIndex curve_named(int number) {
    return MarketIndex::other(formatted("C{}", number));
}

// The three numbers are the curve's own name, its base and its spread, in that order. Nothing
// checks that the parents exist, so a test can close a cycle or leave the foot of a chain out.
void add_composite(MarketInputs& inputs, int curve, int base, int spread) {
    inputs.curve_configurations.push_back(
        CurveConfiguration::composite(curve_named(curve), curve_named(base), curve_named(spread)));
}

// Each expected count includes parents: the first request builds TermSOFR3m and the SOFR curve it
// is discounted on, and EURIBOR6m then brings in the three others of the sample's five curves.
TEST(MarketData, BuildsACurveOnceAndOnlyWhenItIsNeeded) {
    const MarketData market(usd_and_eur_market());
    EXPECT_EQ(market.built_count(), 0U);

    const DiscountCurveElement* term_sofr = must(market.discount_curve(MarketIndex::TermSOFR3m));
    EXPECT_EQ(market.built_count(), 2U);
    must(market.discount_curve(MarketIndex::EURIBOR6m));
    EXPECT_EQ(market.built_count(), 5U);
    // Equal pointers show that the later builds neither replaced nor moved the element handed out
    // earlier.
    EXPECT_EQ(must(market.discount_curve(MarketIndex::TermSOFR3m)), term_sofr);

    // A copy of the market keeps what is built, while a market made from the same inputs starts
    // again from nothing.
    EXPECT_EQ(MarketData(market).built_count(), 5U);
    EXPECT_EQ(MarketData(market.inputs()).built_count(), 0U);
}

TEST(MarketData, CountsWhatARequestWouldBuildAndALimitedCopyBuildsNoMore) {
    const MarketData market(usd_and_eur_market());
    // Asks with the largest limit there is, so that the count is never cut short. It reads the
    // market afresh at each call, so the same index gives a smaller answer once its parents are
    // built.
    const auto work_of = [&](const MarketIndex& index) {
        const std::array request{CurveRequest{CurveKind::Discount, index}};
        return market.build_work(request, std::numeric_limits<std::size_t>::max());
    };
    // Three-month swaps are discounted on SOFR's eight quotes; the euro curve's zero rates are read, not solved.
    EXPECT_EQ(work_of(MarketIndex::SOFR).quotes, 8U);
    // Four quotes of its own and the eight of SOFR beneath it. These numbers follow the rows in
    // the sample market and change with them.
    EXPECT_EQ(work_of(MarketIndex::TermSOFR3m).quotes, 12U);
    EXPECT_EQ(work_of(MarketIndex::ESTR).quotes, 0U);
    EXPECT_GT(work_of(MarketIndex::ESTR).flows, 0U);

    // The limit is exactly the flows that SOFR needs, so SOFR still fits and anything more is
    // refused.
    const MarketData limited = market.limited_to(work_of(MarketIndex::SOFR).flows);
    const MarketDataRequest sofr{.curves = {{CurveKind::Discount, MarketIndex::SOFR}}};
    const MarketDataRequest term{.curves = {{CurveKind::Discount, MarketIndex::TermSOFR3m}}};
    must(MarketDataResponse::resolve(limited, sofr));
    // The refusal happens in a copy of the limited market, yet is read from `limited` below:
    // copies share the record of it.
    EXPECT_FALSE(MarketDataResponse::resolve(MarketData(limited), term));
    // The curve built through the limited copy is found in the original too. The refused request
    // added nothing to it.
    EXPECT_EQ(market.built_count(), 1U);
    // Asserted rather than expected, because the next check dereferences it.
    ASSERT_TRUE(limited.refused_build());
    // What is built counts no more.
    EXPECT_EQ(limited.refused_build()->quotes, 4U);
    EXPECT_EQ(work_of(MarketIndex::TermSOFR3m).quotes, 4U);
    // The limit belongs to the copy: the original still builds the curve that was refused there.
    must(MarketDataResponse::resolve(market, term));
}

TEST(MarketData, GivesThreadsTheSameCurve) {
    const MarketData market(usd_and_eur_market());
    std::array<const DiscountCurveElement*, 4> seen{};
    std::vector<std::jthread> threads;
    // Each thread writes to its own slot, so the slots need no lock. A failed build leaves a null
    // pointer, which cannot equal the curve compared with it below.
    for (const DiscountCurveElement*& element : seen)
        threads.emplace_back([&] { element = market.discount_curve(MarketIndex::EURIBOR6m).value_or(nullptr); });
    // Destroying a jthread joins it, so every slot is written before the loop below reads it.
    threads.clear();
    for (const DiscountCurveElement* element : seen)
        EXPECT_EQ(element, must(market.discount_curve(MarketIndex::EURIBOR6m)));
}

TEST(MarketData, AnswersAMakerFromItsCurvesAndFixings) {
    MarketInputs inputs = empty_market();
    add_flat_curve(inputs, MarketIndex::SOFR, USD, 0.04);
    add_fixing(inputs, MarketIndex::SOFR, sample_market_date.add_days(-3), 0.0431);
    const MarketData market(inputs);
    // Reads go through the base type, as an instrument's maker sees the market.
    const InstrumentMarket& seen = market;

    EXPECT_EQ(seen.evaluation_date(), sample_market_date);
    // 730 days are two years under Actual365, so the factor is exp(-0.04 x 2).
    EXPECT_NEAR(value_of(must(seen.discount(MarketIndex::SOFR, sample_market_date.add_days(730)))), std::exp(-0.08),
                1e-15);
    EXPECT_EQ(must(seen.fixing(MarketIndex::SOFR, sample_market_date.add_days(-3))), 0.0431);
    EXPECT_EQ(error_of(MarketData().fixing(MarketIndex::SOFR, sample_market_date)),
              "Not found error: Index SOFR not found in fixings data.");
}

// C1 and C2 name each other as spreads, which is a cycle. C3 names C0 twice and C4 reaches it both
// directly and through C3, which is only sharing and must be allowed.
TEST(MarketData, RefusesACycleWhereItWasEnteredButNotASharedParent) {
    MarketInputs inputs = empty_market();
    add_flat_curve(inputs, curve_named(0), USD, 0.01);
    add_composite(inputs, 1, 0, 2);
    add_composite(inputs, 2, 0, 1);
    add_composite(inputs, 3, 0, 0);
    add_composite(inputs, 4, 0, 3);
    const MarketData market(inputs);

    // The error names the curve that was asked for, not the one where the loop closes. Asking for
    // C1 again shows that neither failure left a mark that changes the answer.
    for (const int entry : {1, 2, 1})
        EXPECT_EQ(error_of(market.discount_curve(curve_named(entry))),
                  formatted("Invalid value error: Circular curve dependency at C{}", entry));
    // Only C0, the parent outside the cycle, was built.
    EXPECT_EQ(market.built_count(), 1U);
    // C3 is C0 twice and C4 adds C0 once more: three times 0.01 over one year.
    EXPECT_NEAR(value_of(must(market.discount(curve_named(4), sample_market_date.add_days(365)))), std::exp(-0.03),
                1e-15);
}

// No C0 is configured. The message must name it alone, without a line of context for each of the
// 200 curves above it.
TEST(MarketData, NamesTheMissingCurveAtTheFootOfAChain) {
    MarketInputs inputs = empty_market();
    for (int curve = 1; curve <= 200; ++curve)
        add_composite(inputs, curve, curve - 1, curve - 1);
    EXPECT_EQ(error_of(MarketData(inputs).discount_curve(curve_named(200))),
              "Not found error: No discount curve or construction configuration for C0");
}

// The limit is on how many curves are combined, counted with repeats. C1 combines two and each
// further link adds one, so Cn combines n + 1: C255 is the last within 256, and C256 would need
// 257. The chain of 50,000 also checks that a very deep one ends in an error.
TEST(MarketData, RefusesAChainOfCompositesTooLongToBuildBeforeBuildingIt) {
    MarketInputs inputs = empty_market();
    add_flat_curve(inputs, curve_named(0), USD, 0.01);
    for (int curve = 1; curve <= 50'000; ++curve)
        add_composite(inputs, curve, curve - 1, 0);
    const MarketData market(inputs);
    // C255 combines C0 256 times, and C256 once more.
    EXPECT_NEAR(value_of(must(market.discount(curve_named(255), sample_market_date.add_days(365)))), std::exp(-2.56),
                1e-13);
    for (const int top : {256, 50'000})
        EXPECT_EQ(error_of(market.discount_curve(curve_named(top))),
                  "Invalid value error: Composite curves can combine at most 256 curves");

    // Of all the chain, only the curve that the top names as its spread is built.
    const MarketData fresh(inputs);
    EXPECT_FALSE(fresh.discount_curve(curve_named(50'000)));
    EXPECT_EQ(fresh.built_count(), 1U);
}

// The sample quotes have a mid only, so a market that reads bids fails at the first quote of the
// curve, and the context names the level, the quote and the curve.
TEST(MarketData, ReadsQuotesAtItsOwnLevel) {
    MarketInputs inputs = usd_market();
    inputs.quote_level = QuoteLevel::Bid;
    EXPECT_EQ(error_of(MarketData(inputs).discount_curve(MarketIndex::SOFR)),
              "reading Bid quote 'ois_USD_SOFR_3M' for curve SOFR: Not found error: No bid quote available");
}

// Each volatility configuration has a single quote, and asking at its own expiry, tenor and strike
// must give that quote back exactly.
TEST(MarketData, BuildsCreditCurvesAndVolatilitiesFromTheirConfigurations) {
    MarketInputs inputs = usd_market();
    inputs.credit_curve_configurations.push_back({.market_index = acme,
                                                  .discount_index = MarketIndex::SOFR,
                                                  .recovery = 0.4,
                                                  .quotes = add_quotes(inputs, {{"cds_ACME_USD_5Y", 0.01}})});
    inputs.volatility_surface_configurations.push_back(
        {{.market_index = MarketIndex::SOFR,
          .quotes = add_quotes(inputs, {{"capletfloorlet_USD_SOFR_3M_1Y_Absolute_0.04_Straddle_Black", 0.21}})}});
    inputs.volatility_cube_configurations.push_back(
        {{.market_index = MarketIndex::SOFR,
          .quotes = add_quotes(inputs, {{"swaption_USD_SOFR_1Y_5Y_Absolute_0.04_Black", 0.27}})}});
    const MarketData market(inputs);

    // The credit triangle: a hazard of about spread / (1 - recovery).
    const SharedCurve survival = must(market.credit_curve(acme))->curve;
    // The hazard is about 0.01 / 0.6 = 0.0167, so survival to five years is about exp(-0.083) =
    // 0.92. The tolerance is wide because the triangle is only an approximation to the
    // bootstrapped curve.
    EXPECT_NEAR(must(survival->discount_at_time(5.0)), std::exp(-5.0 * 0.01 / 0.6), 1e-3);
    // The credit curve and the SOFR curve it discounts on add one to this count between them.
    EXPECT_EQ(market.built_count(), 1U);
    EXPECT_EQ(must(must(market.volatility_surface(MarketIndex::SOFR))->surface->volatility({years(1)}, 0.04)), 0.21);
    EXPECT_EQ(must(must(market.volatility_cube(MarketIndex::SOFR))->cube->volatility({years(1), years(5)}, 0.04)),
              0.27);
}

TEST(MarketData, NamesWhatIsNotConfigured) {
    MarketInputs inputs = empty_market();
    // The credit curve is configured but its discount curve is not, so the error names ESTR and
    // not ACME.
    inputs.credit_curve_configurations.push_back({.market_index = acme, .discount_index = MarketIndex::ESTR});
    const MarketData market(inputs);
    const MarketIndex sofr = MarketIndex::SOFR;

    EXPECT_EQ(error_of(market.credit_curve(acme)),
              "Not found error: No discount curve or construction configuration for ESTR");
    EXPECT_EQ(error_of(market.credit_curve(sofr)), "Not found error: No credit curve configuration for SOFR");
    EXPECT_EQ(error_of(market.volatility_surface(sofr)),
              "Not found error: No volatility surface configuration for SOFR");
    EXPECT_EQ(error_of(market.volatility_cube(sofr)), "Not found error: No volatility cube configuration for SOFR");
}

// Three steps settle which error wins. With no curve configured, the empty grid is reported first;
// with a horizon, the missing curve is; and a configured curve that cannot be built is reported
// even when the grid is empty again.
TEST(MarketData, ChecksASimulationsGridBeforeItMissesItsCurve) {
    MarketInputs inputs = empty_market();
    inputs.simulation_configurations = {
        {.market_index = MarketIndex::SOFR, .model = HullWhiteConfiguration{0.03, GaussianRateModelParameters{0.01}}}};
    // Builds a new market at each call, so that the edits made to the inputs between calls are
    // seen.
    const auto error = [&] { return error_of(MarketData(inputs).simulation(MarketIndex::SOFR)); };
    EXPECT_EQ(error(), "Invalid value error: Simulation for SOFR has an empty date grid");
    inputs.simulation_configurations.front().horizon = years(1);
    EXPECT_EQ(error(), "Not found error: Discount curve not found for index SOFR");

    // A curve that is configured is built first, as every element that a valuation needs is.
    add_curve(inputs, MarketIndex::SOFR, {{"OIS_USD_SOFR_1Y", std::numeric_limits<double>::quiet_NaN()}});
    inputs.simulation_configurations.front().horizon = {};
    EXPECT_EQ(error(),
              "building calibration instrument 'OIS_USD_SOFR_1Y' for curve SOFR: Invalid value error: Invalid "
              "OIS notional, rate, or lag");
}

// Discount factors must be equal to the last bit, not merely close.
TEST(MarketData, ComesBackFromItsSnapshot) {
    MarketInputs inputs = usd_and_eur_market();
    inputs.base_currency = EUR;
    inputs.base_index = MarketIndex::ESTR;
    const MarketData original(inputs);
    const Timestamp noon{sample_market_date, 12 * 3600};
    const MarketData restored =
        must(MarketData::from_snapshot(original.snapshot_inputs(noon), nullptr, QuoteLevel::Mid, false));

    const Date date = sample_market_date.add_days(1000);
    EXPECT_EQ(must(restored.discount(MarketIndex::EURIBOR6m, date)),
              must(original.discount(MarketIndex::EURIBOR6m, date)));
    EXPECT_EQ(must(restored.inputs().fx.exchange_rate(EUR, USD)), 1.08);
    EXPECT_FALSE(restored.anchor_fixings());
    EXPECT_EQ(restored.snapshot_timestamp(), noon);
    // The time belongs to the restored market and not to its inputs, so a market made from those
    // inputs has none.
    EXPECT_EQ(MarketData(restored.inputs()).snapshot_timestamp(), std::nullopt);
}

TEST(MarketData, RefusesASnapshotWithAnUnusableFxRate) {
    // Zero and the negative rate fail a test of sign, infinity passes one, and NaN compares false
    // with everything, so a check needs to cover all three kinds.
    for (const double rate : {0.0, -1.08, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_EQ(error_of(MarketData::from_snapshot({.fx = {{EUR, USD, rate}}}, nullptr, QuoteLevel::Mid)),
                  "Invalid value error: FX rate must be positive");
}

TEST(MarketConfigurations, MayNameAnIndexOnceForEachPurpose) {
    MarketInputs inputs;
    // Takes the list by reference, so the copy it adds stays in `inputs` for the calls that
    // follow.
    const auto error_with_second = [&](auto& configurations) {
        configurations.push_back(configurations.front());
        return error_of(validate_market_configurations(inputs));
    };
    inputs.pricer_configurations = {{PricerInstrumentType::Swap}};
    inputs.curve_configurations = {{MarketIndex::SOFR}};
    inputs.credit_curve_configurations = {{MarketIndex::SOFR}};
    inputs.volatility_surface_configurations = {{{MarketIndex::SOFR}}};
    inputs.volatility_cube_configurations = {{{MarketIndex::SOFR}}};
    inputs.simulation_configurations = {{MarketIndex::SOFR}};
    // SOFR is in five lists at once and that is valid: names must be unique within a list, not
    // across them.
    EXPECT_TRUE(validate_market_configurations(inputs));

    // From the last list that is checked to the first, so that each duplicate hides those before it.
    EXPECT_EQ(error_with_second(inputs.simulation_configurations),
              "Invalid value error: Duplicate simulation configuration for SOFR");
    EXPECT_EQ(error_with_second(inputs.volatility_cube_configurations),
              "Invalid value error: Duplicate volatility cube configuration for SOFR");
    EXPECT_EQ(error_with_second(inputs.volatility_surface_configurations),
              "Invalid value error: Duplicate volatility surface configuration for SOFR");
    EXPECT_EQ(error_with_second(inputs.credit_curve_configurations),
              "Invalid value error: Duplicate credit curve configuration for SOFR");
    EXPECT_EQ(error_with_second(inputs.curve_configurations),
              "Invalid value error: Duplicate curve configuration for SOFR");
    EXPECT_EQ(error_with_second(inputs.pricer_configurations),
              "Invalid value error: Duplicate pricer configuration for instrument type Swap");
}

}  // namespace
}  // namespace dravik
