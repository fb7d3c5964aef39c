/*
 * Currency forwards and options are checked against covered interest parity, Black's formula and
 * bumps. The same deal is written both on EUR/USD and on the inverse pair, and the two must agree
 * although only EURUSD has a surface. Rates are flat at 5% for dollars and 2% for euros, the spot
 * is 1.08, and values come out in dollars. Options need the surface before their strike and time
 * are looked at, while forwards need only the curves and the spot.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "dravik/models/option_formulas.hpp"
#include "dravik/pricers/closed_form/fx_forward_pricer.hpp"
#include "dravik/pricers/closed_form/fx_option_pricer.hpp"
#include "tests/dravik/pricers/closed_form/option_markets.hpp"

namespace dravik {
namespace {

constexpr FxPair eur_usd{Currency::EUR, Currency::USD};

/// Its smile rises from 10% at 1.0 to 14% at 1.2. The opposite pair has no surface.
MarketInputs fx_market() {
    MarketInputs market = flat_usd_and_eur_market();
    // Volatility is linear in the strike: 1.15 is three quarters of the way, which gives 0.10 +
    // 0.04 * 0.75 = 0.13, the figure in the option test.
    add_surface(market, MarketIndex::fx(eur_usd), {"fxcall_EURUSD", "", {"1Y"}, {1.0, 1.2}, 0.10, 0.04});
    return market;
}

FxForwardTrade forward_on(FxPair pair, std::optional<double> price) {
    // forward_points is filled even when `price` is empty, and the pricer does not derive a price
    // from it, as SayWhatTheyLack shows.
    return {.identifier = "forward",
            .forward_price = price,
            .forward_points = 0.01,
            .delivery_date = sample_date_after(365),
            .base_currency = pair.base,
            .quote_currency = pair.quote};
}

FxEuropeanOptionTrade option_on(FxPair pair, OptionType type, double strike, int expiry_day = 365) {
    return {"option",
            Strike::absolute(strike),
            MarketIndex::fx(pair),
            sample_date_after(expiry_day),
            type,
            DayCounter::Actual365,
            pair.base,
            pair.quote};
}

// The dollar rate exceeds the euro rate by 3%, so the one-year forward stands above the spot, at
// about 1.1129.
const double outright = 1.08 * std::exp(0.05 - 0.02);

TEST(FxForwardPricer, FollowsCoveredInterestParity) {
    const MarketData market(fx_market());
    const FxForwardPricer pricer(sofr_collateral());
    const AnyPosition euros_sold = position_in(forward_on(eur_usd, 1.1), TradeSide::PayShort, {.notional = 1e6});
    // The same exchange seen from the dollar side: 1.1e6 dollars at 1 / 1.1 euros each cost 1e6
    // euros.
    const AnyPosition dollars_bought =
        position_in(forward_on(eur_usd.inverse(), 1 / 1.1), TradeSide::LongReceive, {.notional = 1.1e6});
    // Dollars received at the agreed 1.1 less euros given up at today's spot, each discounted at
    // its own currency's rate. The result is about -12262, a loss because 1.1 is below the fair
    // 1.1129.
    const double value = 1.1e6 * std::exp(-0.05) - 1.08e6 * std::exp(-0.02);
    EXPECT_NEAR(price_of(pricer, euros_sold, market), value, 1e-8);
    EXPECT_NEAR(price_of(pricer, dollars_bought, market), value, 1e-8);
    EXPECT_NEAR(fair_rate_of(pricer, euros_sold, market), outright, 1e-15);
}

TEST(FxOptionPricer, ACallOnOneCurrencyIsAPutOnTheOtherFromTheSameSurface) {
    const MarketData market(fx_market());
    const FxEuropeanOptionPricer pricer(sofr_collateral());
    const double value = std::exp(-0.05) * must(black_price(outright, 1.15, 0.13, 1.0));
    const AnyPosition call = position_in(option_on(eur_usd, OptionType::Call, 1.15));
    // The right to pay 1.15 dollars for one euro is the right to sell 1.15 dollars at 1 / 1.15
    // euros each, hence the notional. With no surface for the inverse pair, the pricer has to turn
    // the strike back into 1.15 and read the EURUSD surface there.
    const AnyPosition put_sold =
        position_in(option_on(eur_usd.inverse(), OptionType::Put, 1 / 1.15), TradeSide::PayShort, {.notional = 1.15});
    // The trade date 100 days back has no effect: time to expiry runs from the evaluation date and
    // is one full year.
    EXPECT_NEAR(price_of(pricer, traded_on(call, sample_date_after(-100)), market), value, 1e-14);
    EXPECT_NEAR(price_of(pricer, put_sold, market), -value, 1e-14);
}

TEST(FxOptionPricer, LooksAtTheStrikeBeforeTheTimeAndBothAfterTheMarket) {
    MarketInputs market = fx_market();
    const auto error_for = [&](double strike) {
        // An expiry today lies before the surface's only one, 1Y, so the lookup fails until
        // extrapolation is allowed.
        const AnyPosition today = position_in(option_on(eur_usd, OptionType::Call, strike, 0));
        return error_of(priced(FxEuropeanOptionPricer(sofr_collateral()), today, MarketData(market), {Measure::Value}));
    };
    EXPECT_TRUE(error_for(0.0).starts_with(
        "Interpolation error: Could not bilinearly interpolate volatility for expiry 0D and key 0 on "));
    market.volatility_surface_configurations.back().extrapolation_policy = ExtrapolationPolicy::Flat;
    EXPECT_EQ(error_for(0.0), "Invalid value error: strike must be positive");
    EXPECT_EQ(error_for(1.1), "Invalid value error: time to expiry must be positive");
}

TEST(FxPricers, SensitivitiesEqualBumps) {
    // On the inverse pair 0.9 corresponds to 1 / 0.9, about 1.111 on EURUSD, so both strikes stay
    // within the quoted range of 1.0 to 1.2.
    for (const auto& [pair, strike] : {std::pair(eur_usd, 1.15), std::pair(eur_usd.inverse(), 0.9)}) {
        const AnyPosition forward = position_in(forward_on(pair, strike), TradeSide::PayShort);
        const AnyPosition option = position_in(option_on(pair, OptionType::Put, strike));
        EXPECT_EQ(disagreements_with_bumps(FxForwardPricer(sofr_collateral()), forward, fx_market()), "");
        EXPECT_EQ(disagreements_with_bumps(FxEuropeanOptionPricer(sofr_collateral()), option, fx_market()), "");
    }
}

TEST(FxPricers, SayWhatTheyLack) {
    const MarketData market(flat_usd_and_eur_market());
    const AnyPosition points_only = position_in(forward_on(eur_usd, std::nullopt));
    const AnyPosition option = position_in(option_on(eur_usd, OptionType::Call, 1.1));
    const FxForwardPricer pricer(sofr_collateral());
    // The value needs the agreed price. The fair rate comes from the market alone, so the same
    // trade passes the next check.
    EXPECT_EQ(priced(pricer, points_only, market, {Measure::Value}).error().kind(), ErrorKind::ValueNotSet);
    EXPECT_NEAR(fair_rate_of(pricer, points_only, market), outright, 1e-15);
    EXPECT_EQ(priced(pricer, points_only, market, {RequestItem::fair_rate(1)}).error().message(),
              "Fair-rate target must be zero for this product");
    // No measure is requested in this call or the two below, so their errors arise before any
    // measure is computed.
    EXPECT_EQ(priced(FxForwardPricer(nullptr), points_only, market, {}).error().message(),
              "Missing market-data request for FX forward");
    EXPECT_EQ(priced(FxEuropeanOptionPricer(nullptr), option, market, {}).error().message(),
              "Missing market-data request for FX option");
    // This market has curves and a spot, enough for the forward above, but no surface for the
    // option.
    EXPECT_EQ(priced(FxEuropeanOptionPricer(sofr_collateral()), option, market, {}).error().message(),
              "No volatility surface configuration for FxPair(EURUSD)");
}

}  // namespace
}  // namespace dravik
