/*
 * Checks the shared course of a valuation with a small share pricer whose formula each test
 * supplies. The pricer hands its formula and the call to a valuation, which reports the spot and
 * the curve, applies the formula to the spot and a one-year discount factor, and converts euros to
 * the base currency. The formula lets a test count valuations, look at the inputs, fail or return
 * odd numbers. The remaining tests cover the choice of a pricer by trade type and the merging of
 * equal labels.
 */
#include "dravik/pricers/valuation.hpp"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "dravik/pricers/pricer_registry.hpp"
#include "tests/dravik/pricers/pricing_checks.hpp"

namespace dravik {
namespace {

using enum Measure;

/// The value of a share of the given price that is delivered with the given discount factor.
using Formula = std::function<Result<Real>(Real spot, Real factor)>;

class ShareValuation final : public Valuation {
public:
    ShareValuation(const Formula& formula, const PricingCall& call) : Valuation(call), formula_(formula) {}

private:
    // Names what value() will read: the SOFR discount curve, and the euro for the conversion at
    // the end.
    Result<MarketDataRequest> market_data_request() const override {
        return MarketDataRequest{.curves = {{CurveKind::Discount, MarketIndex::SOFR}}, .currencies = {{Currency::EUR}}};
    }

    Result<Real> value() override {
        // The spot is reported before the curve, and the first test expects the sensitivities in
        // that order, with EUR/USD last.
        const Real spot = reported_variable("spot", 100.0);
        DRAVIK_TRY(const CurveView* curve, market().discount_curve(MarketIndex::SOFR));
        report(*curve);
        report_elements();
        DRAVIK_TRY(const Real factor, curve->discount(evaluation_date().add_days(365)));
        DRAVIK_TRY(const Real euros, formula_(spot, factor));
        return market().in_base_currency(euros, Currency::EUR);
    }

    // Items other than FairRate succeed and leave their result empty. The fair rate is just the
    // inverse of the price, enough to show that a measure can build on the present value.
    Result<> measure(RequestItem item, EvaluationResults& results) override {
        if (item.kind != FairRate) return {};
        DRAVIK_TRY(const double price, present_value());
        results.fair_rate = 1.0 / price;
        return {};
    }

    // A reference, so the formula must outlive the valuation. It belongs to the pricer, and the
    // valuation is run and dropped within price_trade.
    const Formula& formula_;
};

class SharePricer final : public PricerOf<EquityForwardTrade> {
public:
    explicit SharePricer(Formula formula) : PricerOf("Share"), formula_(std::move(formula)) {}

private:
    // The trade is ignored: the formula alone decides the value.
    Result<EvaluationResults> price_trade(const Trade&, const PricingCall& call) const override {
        return ShareValuation(formula_, call).run();
    }

    Formula formula_;
};

MarketData flat_market() {
    MarketInputs inputs = empty_market();
    add_flat_curve(inputs, MarketIndex::SOFR, Currency::USD, 0.04);
    // A euro is worth two dollars, so values in dollars are twice what the formula returns.
    inputs.fx.insert(Currency::EUR, Currency::USD, 2.0);
    return MarketData(inputs);
}

AnyPosition share() {
    return position_in(EquityForwardTrade{.identifier = "share"});
}

Result<EvaluationResults> share_results(Formula formula, std::initializer_list<RequestItem> requests) {
    return priced(SharePricer(std::move(formula)), share(), flat_market(), requests);
}

TEST(Valuation, ValuesAndSweepsOnceHoweverOftenItIsAsked) {
    int valuations = 0;
    // The counter shows how often the formula runs: five requests, two of them repeats, must share
    // a single run.
    const auto discounted = [&](Real spot, Real factor) { return ++valuations, spot * factor; };
    const auto results = must(share_results(discounted, {Sensitivities, Value, FairRate, Sensitivities, Value}));

    const double factor = std::exp(-0.04);
    EXPECT_EQ(valuations, 1);
    EXPECT_DOUBLE_EQ(*results.price, 200.0 * factor);
    // The value is 2 * 100 * exp(-0.04). The payment falls on the one-year point, so a rise of its
    // zero rate costs one times the value and the later points have no effect.
    const std::vector<Sensitivity> expected{{"spot", 2.0 * factor},
                                            {"zerorate_USD_SOFR_1Y", -200.0 * factor},
                                            {"zerorate_USD_SOFR_10Y", 0.0},
                                            {"zerorate_USD_SOFR_60Y", 0.0},
                                            {"EUR/USD", 100.0 * factor}};
    ASSERT_EQ(labels_of(*results.sensitivities), labels_of(expected));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR((*results.sensitivities)[i].value, expected[i].value, 1e-12) << expected[i].label;
}

TEST(Valuation, GivesOnlyWhatIsRequestedAndRecordsOnlyForSensitivities) {
    const auto unrecorded = [](Real spot, Real factor) {
        // Without a request for sensitivities the inputs must be plain numbers that are not linked
        // to a tape.
        EXPECT_FALSE(spot.is_linked() || factor.is_linked());
        return spot;
    };
    const auto results = must(share_results(unrecorded, {FairRate, ZSpread, Cashflows}));
    EXPECT_EQ(results.identifier, "share");
    EXPECT_EQ(results.evaluation_date, sample_market_date);
    // The formula returns the spot, worth 200 dollars, hence 1 / 200. The price it rests on is not
    // handed out, because nobody asked for it.
    EXPECT_EQ(results.fair_rate, 0.005);
    EXPECT_FALSE(results.price || results.z_spread || results.sensitivities || results.cashflows);
}

TEST(Valuation, StopsRecordingWhenItFails) {
    const auto failing = [](Real, Real) { return Result<Real>(fail::solver("no")); };
    EXPECT_FALSE(share_results(failing, {Sensitivities}));
    // A tape left current after the failure would go on recording in later valuations on this
    // thread.
    EXPECT_EQ(Tape<double>::current(), nullptr);
    // With nothing requested the formula is not run, so even a failing one succeeds.
    EXPECT_TRUE(share_results(failing, {}));
}

TEST(Valuation, RefusesWhatIsNotFinite) {
    const auto not_a_number = [](Real spot, Real) { return spot + std::nan(""); };
    // At a spot of 100 the root is zero, a finite price, but its slope is infinite and so is the
    // inverse used as fair rate.
    const auto kinked = [](Real spot, Real) { return sqrt(spot - 100.0); };
    EXPECT_EQ(error_of(share_results(not_a_number, {Sensitivities})), "Invalid value error: Nonfinite price for share");
    EXPECT_EQ(error_of(share_results(kinked, {Sensitivities})),
              "Invalid value error: Nonfinite sensitivity to spot for share");
    EXPECT_EQ(error_of(share_results(kinked, {FairRate})), "Invalid value error: Nonfinite fair_rate for share");
}

TEST(PricerRegistry, SendsATradeToTheLatestPricerOfItsKind) {
    const MarketData market = flat_market();
    const AnyPosition swap = position_in(SwapTrade());
    const std::array<RequestItem, 1> value{Value};
    const std::array two_targets{RequestItem::fair_rate(0), RequestItem::fair_rate(1)};
    const auto second = std::make_shared<SharePricer>([](Real, Real) { return 2.0; });
    PricerRegistry registry;
    registry.add(std::make_shared<SharePricer>([](Real, Real) { return 1.0; }));
    registry.add(second);

    // The second pricer replaced the first: its 2 euros are 4 dollars.
    EXPECT_EQ(must(registry.evaluate(share(), value, market)).price, 4.0);
    // No pricer is registered for swaps, yet the error names the two targets, so the requests are
    // checked before a pricer is looked up.
    EXPECT_EQ(error_of(registry.evaluate(swap, two_targets, market)),
              "Invalid value error: Request one fair-rate target per evaluation");
    const std::string swap_type = "TypeId(0x00000000000000000000000000000001)";
    EXPECT_EQ(error_of(registry.evaluate(swap, value, market)),
              "Not found error: No pricer registered for trade type: " + swap_type);
    // A pricer called directly checks the trade's type itself, and names what it expected by the
    // name given to PricerOf.
    EXPECT_EQ(
        error_of(second->price(swap, value, market)),
        "Invalid value error: Pricer expected a trade of type `Share`, but received a value with type id " + swap_type);
}

TEST(MergeDuplicates, SumsEqualLabelsWhereTheyWereFirstMet) {
    std::vector<Sensitivity> entries;
    // The rounds add 40, 80 and 120 labels with values 1, 2 and 3. The first 40 labels therefore
    // sum to 6, the next 40 to 2 + 3 = 5 and the last 40 stay at 3.
    for (int round = 1; round <= 3; ++round)
        for (int label = 0; label < 40 * round; ++label)
            entries.push_back({formatted("quote {}", label), static_cast<double>(round)});

    const std::vector<Sensitivity> merged = merge_duplicates(entries);
    ASSERT_EQ(merged.size(), 120U);
    for (std::size_t i = 0; i < merged.size(); ++i) {
        EXPECT_EQ(merged[i].label, formatted("quote {}", i));
        EXPECT_EQ(merged[i].value, i < 40 ? 6.0 : i < 80 ? 5.0 : 3.0);
    }
    EXPECT_TRUE(merge_duplicates({}).empty());
}

}  // namespace
}  // namespace dravik
