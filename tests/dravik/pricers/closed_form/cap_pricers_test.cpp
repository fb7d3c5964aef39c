/*
 * Caplets, caps and floors on EURIBOR are priced with Black's formula and compared with the hand
 * value in black_caplet. euribor_market supplies a forecasting curve at 3%, a volatility surface,
 * a collateral curve at 2% and EUR/USD at 1.08. With a policy the pricers discount at 2%; without
 * one they fall back on the index's own 3% curve. A strip must equal the sum of its caplets priced
 * alone, sensitivities must match bumps, and the last test fixes the order in which refusals are
 * found.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "dravik/models/option_formulas.hpp"
#include "dravik/pricers/closed_form/cap_pricer.hpp"
#include "dravik/pricers/closed_form/caplet_pricer.hpp"
#include "tests/dravik/pricers/closed_form/option_markets.hpp"

namespace dravik {
namespace {

const MarketIndex euribor = MarketIndex::EURIBOR6m;

/// EURIBOR is flat at 3%, and is not what discounts euros.
MarketInputs euribor_market(double rise = 0.0) {
    MarketInputs market = flat_usd_and_eur_market();
    add_flat_curve(market, euribor, Currency::EUR, 0.03);
    // `rise` is how far volatility climbs from the lowest strike to the highest: 0.01 takes it
    // from 20% at a strike of 1% to 21% at 5%. The default keeps the surface flat, so the hand
    // value needs no interpolation.
    add_surface(market, euribor,
                {"capletfloorlet_EUR_EURIBOR6m_6M", "_Straddle_Black", {"1M", "2Y", "6Y"}, {0.01, 0.05}, 0.2, rise});
    return market;
}

/// On the 180 days that begin in a year.
CapletFloorletTrade caplet_at(Strike strike, int start_day = 365) {
    const MakeCapletFloorlet maker{.identifier = "caplet",
                                   .market_index = euribor,
                                   .currency = Currency::EUR,
                                   .strike = strike,
                                   .payoff_type = CapletFloorletType::Caplet,
                                   .accrual_start = sample_date_after(start_day),
                                   .accrual_end = sample_date_after(start_day + 180)};
    return must(maker.build());
}

CapFloorTrade strip_of(CapFloorType type, int start_day = 365) {
    const MakeCapFloor maker{.identifier = "strip",
                             .market_index = euribor,
                             .currency = Currency::EUR,
                             .notional = 1.0,
                             .strike = 0.028,
                             .cap_floor_type = type,
                             .start = sample_date_after(start_day),
                             .maturity = sample_date_after(start_day + 4 * 365),
                             .frequency = Frequency::Semiannual};
    return must(maker.build());
}

// The simple rate over the 180 days, about 0.0298. The curve counts 365 days to a year, while the
// accrual is 180 / 360 = 0.5.
const double caplet_forward = (std::exp(0.03 * 180 / 365) - 1.0) / 0.5;

/// In dollars.
double black_caplet(double strike, double volatility, double discount_rate) {
    // Time to expiry is 365 days on a 360-day year, about 1.0139, whereas discounting runs 365 +
    // 180 = 545 days to the payment on a 365-day year. Mixing up the two day counts would miss the
    // tight tolerances below.
    const double undiscounted = must(black_price(caplet_forward, strike, volatility, 365.0 / 360.0));
    return 1.08 * 0.5 * std::exp(-discount_rate * 545 / 365) * undiscounted;
}

TEST(CapletPricer, IsBlackOnTheIndexsForwardFromTheEvaluationDate) {
    const MarketData market(euribor_market());
    const ClosedFormBlackCapletPricer pricer(sofr_collateral());
    // A relative strike scales the forward: 0.1 means 1.1 times it, about 0.0328.
    for (const auto& [strike, level] :
         {std::pair(Strike::absolute(0.028), 0.028), std::pair(Strike::atm(), caplet_forward),
          std::pair(Strike::relative(0.1), 1.1 * caplet_forward)}) {
        // The trade date, 200 days back, must not lengthen the option's life.
        const AnyPosition sold = position_in(caplet_at(strike), TradeSide::PayShort, {.notional = 1e6});
        EXPECT_NEAR(price_of(pricer, traded_on(sold, sample_date_after(-200)), market),
                    -1e6 * black_caplet(level, 0.2, 0.02), 1e-8);
    }
    // With no policy the discount rate becomes EURIBOR's own 3%; the conversion to dollars stays.
    EXPECT_NEAR(price_of(ClosedFormBlackCapletPricer(), position_in(caplet_at(Strike::absolute(0.028))), market),
                black_caplet(0.028, 0.2, 0.03), 1e-14);
}

TEST(CapletPricer, ReadsASmileOfOffsetsFromTheForward) {
    MarketInputs market = euribor_market();
    // These quotes replace the flat ones. `Relative_-0.01` is an offset in rate from the forward,
    // unlike Strike::relative, which scales it. The only expiry, 1Y, matches the caplet's 365
    // days.
    market.volatility_surface_configurations.back().quotes =
        add_quotes(market, {{"capletfloorlet_EUR_EURIBOR6m_6M_1Y_Relative_-0.01_Straddle_Black", 0.3},
                            {"capletfloorlet_EUR_EURIBOR6m_6M_1Y_Atm_Straddle_Black", 0.2}});
    // Halfway between the offsets -0.01 and 0, so the volatility lies halfway between 0.3 and 0.2,
    // at 0.25.
    const double strike = caplet_forward - 0.005;
    EXPECT_NEAR(
        price_of(ClosedFormBlackCapletPricer(), position_in(caplet_at(Strike::absolute(strike))), MarketData(market)),
        black_caplet(strike, 0.25, 0.03), 1e-14);
}

TEST(CapPricer, IsTheSumOfItsCaplets) {
    const MarketData market(euribor_market(0.01));
    const CapFloorTrade floor = strip_of(CapFloorType::Floor);
    double sum = 0.0;
    // Each floorlet is a trade in its own right, so its price already includes its discounting and
    // conversion.
    for (const CapletFloorletTrade& floorlet : floor.caplets)
        sum += price_of(ClosedFormBlackCapletPricer(sofr_collateral()), position_in(floorlet), market);
    EXPECT_NEAR(price_of(ClosedFormBlackCapPricer(sofr_collateral()), position_in(floor), market), sum, 1e-15);
}

TEST(CapPricers, SensitivitiesEqualBumps) {
    const MarketInputs market = euribor_market(0.01);
    const AnyPosition floor = position_in(strip_of(CapFloorType::Floor), TradeSide::PayShort, {.notional = 1e6});
    const AnyPosition caplet = position_in(caplet_at(Strike::absolute(0.028)));
    // With the policy, forecasting and discounting lie on separate curves. Without it both act
    // through EURIBOR, whose sensitivities must then combine the two effects.
    for (const SharedDiscountPolicy& policy : {sofr_collateral(), SharedDiscountPolicy()}) {
        EXPECT_EQ(disagreements_with_bumps(ClosedFormBlackCapPricer(policy), floor, market), "");
        EXPECT_EQ(disagreements_with_bumps(ClosedFormBlackCapletPricer(policy), caplet, market), "");
    }

    const auto labels =
        labels_of(sensitivities_of(ClosedFormBlackCapPricer(sofr_collateral()), floor, MarketData(market)));
    // Three nodes of the collateral curve, three of the EURIBOR curve, six volatility quotes
    // (three expiries by two strikes) and one exchange rate, in that order. Hence index 3 is the
    // first EURIBOR node and 12 the last entry.
    ASSERT_EQ(labels.size(), 3u + 3u + 6u + 1u);
    EXPECT_EQ(labels[0], "zerorate_EUR_Collateral(EUR/USD)_1Y");
    EXPECT_EQ(labels[3], "zerorate_EUR_EURIBOR6m_1Y");
    EXPECT_EQ(labels[12], "EUR/USD");
}

TEST(CapPricers, RefuseAPeriodThatHasBegunAndNormalVolatilities) {
    MarketInputs market = euribor_market();
    // `market` is captured by reference and MarketData is built anew on each call, so later
    // changes to the extrapolation or the volatility type take effect.
    const auto error_for = [&](const AnyPosition& trade, const NativePricer& pricer = ClosedFormBlackCapPricer()) {
        return error_of(priced(pricer, trade, MarketData(market), {Measure::Value}));
    };
    // A cap that has begun or starts today says so, whatever its surface and its curves would answer.
    const ClosedFormBlackCapletPricer caplet_pricer;
    // This refers into the vector of surfaces; adding a configuration while it is in use could
    // leave it dangling.
    auto& extrapolation = market.volatility_surface_configurations.back().extrapolation_policy;
    for (const ExtrapolationPolicy policy : {ExtrapolationPolicy::Reject, ExtrapolationPolicy::Flat}) {
        extrapolation = policy;
        // At -400 and -59 some periods are still to come, yet one that has begun is enough to
        // refuse the whole strip.
        for (const int start_day : {-400, -59, 0})
            EXPECT_EQ(error_for(position_in(strip_of(CapFloorType::Cap, start_day))),
                      "Invalid value error: time to expiry must be positive")
                << start_day;
    }
    // A caplet's formula finds it out, looking at the strike before the time, and only once the market has answered.
    extrapolation = ExtrapolationPolicy::Reject;
    // An expiry today lies before the surface's first one, 1M, so under Reject the lookup fails
    // before the formula runs.
    EXPECT_EQ(error_for(position_in(caplet_at(Strike::absolute(0.028), 0)), caplet_pricer),
              "Interpolation error: Could not bilinearly interpolate volatility for expiry 0D and key 0.028 on "
              "EURIBOR6m");
    extrapolation = ExtrapolationPolicy::Flat;
    EXPECT_EQ(error_for(position_in(caplet_at(Strike::absolute(0.028), 0)), caplet_pricer),
              "Invalid value error: time to expiry must be positive");
    // Strike and time are both unusable here, and the strike is the one reported.
    EXPECT_EQ(error_for(position_in(caplet_at(Strike::absolute(0.0), 0)), caplet_pricer),
              "Invalid value error: strike must be positive");
    extrapolation = ExtrapolationPolicy::Reject;

    // The default pricer takes whole strips, so a single caplet is refused by its type.
    EXPECT_TRUE(error_for(position_in(caplet_at(Strike::atm())))
                    .starts_with("Invalid value error: Pricer expected a trade of type "
                                 "`dravik::instruments::rates::capfloor::CapFloorTrade`"));

    market.volatility_surface_configurations.back().volatility_type = VolatilityType::Normal;
    EXPECT_EQ(error_for(position_in(strip_of(CapFloorType::Cap))),
              "Invalid value error: Black pricing requires a Black (lognormal) surface, but the surface for EURIBOR6m "
              "is Normal");
}

}  // namespace
}  // namespace dravik
