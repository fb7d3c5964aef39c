/*
 * Equity options and forwards on a share at 100 are compared with closed-form values, bumps and
 * error texts. The two pricers carry the spot forward differently: the option grows it on the
 * curve that discounts, the forward trade on the share's own 4% curve. A policy can therefore move
 * an option's forward, but only the discounting of a forward trade. equity_market sets up the
 * curves, surface and fixings, and option_of and forward_in make the trades.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "dravik/pricers/closed_form/equity_forward_pricer.hpp"
#include "dravik/pricers/closed_form/equity_option_pricer.hpp"
#include "tests/dravik/pricers/closed_form/option_markets.hpp"

namespace dravik {
namespace {

const MarketIndex acme = MarketIndex::equity("ACME");

/// The share stands at 100, up from 80 a month ago, and its own curve is flat at 4%.
MarketInputs equity_market(double rise = 0.0) {
    MarketInputs market = flat_usd_and_eur_market();
    add_flat_curve(market, acme, Currency::USD, 0.04);
    add_surface(market, acme, {"equitycall_USD_ACME", "", {"6M", "2Y"}, {80.0, 130.0}, 0.2, rise});
    // A pricer that looked up the spot on a trade date 30 days back would find this 80 and not
    // today's 100.
    add_fixing(market, acme, sample_date_after(-30), 80.0);
    add_fixing(market, acme, sample_market_date, 100.0);
    return market;
}

// By default the strike equals the spot and 365 days on Actual365 make the time exactly 1.
EquityEuropeanOptionTrade option_of(OptionType type, Currency currency, Strike strike = Strike::absolute(100.0),
                                    int expiry_day = 365) {
    return {"option", strike, acme, sample_date_after(expiry_day), type, DayCounter::Actual365, currency};
}

EquityForwardTrade forward_in(Currency currency, int delivery_day = 365) {
    return {"forward", acme, 95.0, sample_date_after(delivery_day), DayCounter::Actual365, currency};
}

TEST(EquityOptionPricer, GivesTheTextbookValueAtTodaysSpotWheneverItWasTraded) {
    const MarketData market(equity_market());
    const BlackEuropeanOptionPricer pricer(sofr_collateral());
    const AnyPosition sold =
        position_in(option_of(OptionType::Call, Currency::USD), TradeSide::PayShort, {.notional = 2});
    // Spot and strike of 100, a volatility of 20%, one year and the 5% dollar rate give 10.4506
    // for each option; growth at the share's own 4% would give less.
    EXPECT_NEAR(price_of(pricer, traded_on(sold, sample_date_after(-30)), market), -2 * 10.450583572, 1e-9);

    // At the forward, of which the spot is the present value on whichever curve.
    const AnyPosition at_the_money = position_in(option_of(OptionType::Put, Currency::USD, Strike::atm()));
    // The rate drops out, leaving 100 * (2 * N(0.1) - 1), about 7.97, where 0.1 is half the
    // volatility times the root of one year.
    EXPECT_NEAR(price_of(BlackEuropeanOptionPricer(), at_the_money, market), 100.0 * std::erf(0.1 / std::sqrt(2.0)),
                1e-12);
}

TEST(EquityOptionPricer, LooksAtTheStrikeBeforeTheTimeAndBothAfterTheMarket) {
    MarketInputs market = equity_market();
    const auto error_for = [&](double strike) {
        // Expiring today, the option has no time left whatever its strike, and it falls before the
        // surface's first expiry, 6M.
        const AnyPosition today = position_in(option_of(OptionType::Call, Currency::USD, Strike::absolute(strike), 0));
        return error_of(priced(BlackEuropeanOptionPricer(), today, MarketData(market), {Measure::Value}));
    };
    EXPECT_EQ(error_for(0.0),
              "Interpolation error: Could not bilinearly interpolate volatility for expiry 0D and key 0 on EQ:ACME");
    // Flat extrapolation lets the lookup succeed, which brings the formula's own checks to light.
    market.volatility_surface_configurations.back().extrapolation_policy = ExtrapolationPolicy::Flat;
    // Strike and time both fail here; the strike is reported.
    EXPECT_EQ(error_for(0.0), "Invalid value error: strike must be positive");
    EXPECT_EQ(error_for(100.0), "Invalid value error: time to expiry must be positive");
}

TEST(EquityForwardPricer, GrowsTheSpotOnItsOwnCurveAndDiscountsOnThePolicys) {
    const MarketData market(equity_market());
    const EquityForwardPricer pricer(sofr_collateral());
    const AnyPosition sold = position_in(forward_in(Currency::EUR), TradeSide::PayShort, {.notional = 10});
    // The spot of 100 enters the euro trade unconverted. The forward is about 104.08, and 10 *
    // 1.08 * exp(-0.02) * (104.08 - 95) comes to about 96.13, a loss for the seller.
    const double forward = 100.0 * std::exp(0.04);
    EXPECT_NEAR(fair_rate_of(pricer, sold, market), forward, 1e-12);
    EXPECT_NEAR(price_of(pricer, sold, market), -10 * 1.08 * std::exp(-0.02) * (forward - 95.0), 1e-11);
    // Delivery today is still accepted and is worth 100 - 95 with no growth or discounting. One
    // day earlier is refused, as the last test shows.
    EXPECT_EQ(price_of(EquityForwardPricer(), position_in(forward_in(Currency::USD, 0)), market), 5.0);
}

TEST(EquityPricers, SensitivitiesEqualBumpsAndBeginWithTheSpot) {
    const MarketInputs market = equity_market(0.02);
    const AnyPosition put = position_in(option_of(OptionType::Put, Currency::EUR), TradeSide::PayShort);
    const AnyPosition forward = position_in(forward_in(Currency::EUR));
    for (const SharedDiscountPolicy& policy : {sofr_collateral(), SharedDiscountPolicy()}) {
        EXPECT_EQ(disagreements_with_bumps(BlackEuropeanOptionPricer(policy), put, market), "");
        EXPECT_EQ(disagreements_with_bumps(EquityForwardPricer(policy), forward, market), "");
    }
    EXPECT_EQ(sensitivities_of(BlackEuropeanOptionPricer(), put, MarketData(market)).front().label, "EQ:ACME");
    EXPECT_EQ(sensitivities_of(EquityForwardPricer(), forward, MarketData(market)).front().label, "EQ:ACME");
}

TEST(EquityForwardPricer, RefusesOtherMeasuresPastDeliveriesAndAPolicyWithoutAnAnswer) {
    const MarketData market(equity_market());
    const AnyPosition forward = position_in(forward_in(Currency::USD));
    const auto refusal = [&](const AnyPosition& trade, RequestItem request, SharedDiscountPolicy policy = nullptr) {
        // message() lacks the kind prefix that error_of shows, hence the shorter texts. The copy
        // into std::string outlives the temporary result it is read from.
        return std::string(priced(EquityForwardPricer(policy), trade, market, {request}).error().message());
    };
    // Cash flows are refused outright here, not left empty.
    EXPECT_EQ(refusal(forward, Measure::Cashflows), "Equity forward supports only Value, FairRate and Sensitivities");
    EXPECT_EQ(refusal(forward, RequestItem::fair_rate(1)), "Equity-forward fair-rate target must be zero");
    EXPECT_EQ(refusal(position_in(forward_in(Currency::USD, -1)), Measure::Value),
              "Equity forward delivery precedes the evaluation date");
    // The policy is present but yields no curve for an equity trade, and the pricer answers with
    // this general message.
    const auto for_bonds = std::make_shared<FixedIncomeDiscountPolicy>(std::map<Currency, MarketIndex>(), true);
    EXPECT_EQ(refusal(forward, Measure::Value, for_bonds), "Missing market data request");
}

}  // namespace
}  // namespace dravik
