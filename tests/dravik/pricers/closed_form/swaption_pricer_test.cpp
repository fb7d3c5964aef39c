/*
 * Checks the closed-form Hull-White swaption pricer against reference values, bumped revaluations
 * and its own calibration. The helpers build annual swaptions on anniversaries of the sample date
 * and a flat 3% market, to which a test may add a normal volatility cube. A model either carries
 * its sigma or is fitted to that cube, so the cube has to be in the inputs before the MarketData
 * is made from them. The last test pins the messages for models and dates that are refused.
 */
#include "dravik/pricers/closed_form/swaption_pricer.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "dravik/models/option_formulas.hpp"
#include "dravik/models/sigma_schedule.hpp"
#include "dravik/models/simulation.hpp"
#include "tests/dravik/pricers/closed_form/option_markets.hpp"

namespace dravik {
namespace {

using enum SwaptionType;

constexpr double alpha = 0.03;

HullWhiteConfiguration with_sigma(double sigma) {
    return {alpha, GaussianRateModelParameters{sigma}};
}

// Holds no sigma of its own: pricing with it needs a SOFR cube in the market, whereas with_sigma
// prices on curves alone.
const HullWhiteConfiguration to_the_cube{alpha, ModelCalibrationConfiguration{CalibrationCube{MarketIndex::SOFR}}};

Date anniversary(int count) {
    return must(sample_market_date.advance(years(count)));
}

/// As a calibration takes it: annual, on unadjusted dates, under the curve's day counter.
EuropeanSwaptionTrade swaption_of(SwaptionType type, int expiry, int tenor, double strike,
                                  const MarketIndex& index = MarketIndex::SOFR, Currency currency = Currency::USD) {
    MakeSwaption maker{.identifier = "swaption",
                       .market_index = index,
                       .currency = currency,
                       .notional = 1.0,
                       .strike = strike,
                       .swaption_type = type,
                       .expiry = anniversary(expiry),
                       .maturity = anniversary(expiry + tenor),
                       .rate_definition = RateDefinition{DayCounter::Actual365},
                       .fixed_leg_frequency = Frequency::Annual};
    maker.schedule.calendar = Calendar();
    return must(maker.build());
}

MarketInputs flat_market() {
    MarketInputs market = empty_market();
    add_flat_curve(market, MarketIndex::SOFR, Currency::USD, 0.03);
    return market;
}

void add_cube(MarketInputs& market, const QuoteRows& quotes) {
    market.volatility_cube_configurations.push_back({{.market_index = MarketIndex::SOFR,
                                                      .volatility_type = VolatilityType::Normal,
                                                      .quotes = add_quotes(market, quotes)}});
}

TEST(SwaptionPricer, PricesTheReferenceSwaptions) {
    // Replaces the built coupons by five of exactly 365 days, so that each accrues exactly one
    // year. The built schedule would include the 366 days from March 2027 to March 2028 and miss
    // the reference values.
    const auto in_exact_years = [](SwaptionType type) {
        EuropeanSwaptionTrade swaption = swaption_of(type, 1, 5, 0.03);
        swaption.underlying.legs[0].cashflows.clear();
        for (int year = 2; year <= 6; ++year) {
            const Date end = sample_date_after(365 * year);
            const Coupon coupon({1.0, end.add_days(-365), end, end}, DayCounter::Actual365);
            swaption.underlying.legs[0].cashflows.push_back(FixedRateCoupon{coupon});
        }
        return swaption;
    };
    const MarketData market(flat_market());
    const ClosedFormHullWhiteSwaptionPricer pricer(with_sigma(0.01));
    EXPECT_NEAR(price_of(pricer, position_in(in_exact_years(Payer)), market), 0.017745686025, 1e-12);
    // The short side turns the sign. The two sizes differ by 0.0020175, which is the forward swap
    // itself: exp(-0.03) - exp(-0.18) less 0.03 times the sum of the five discount factors.
    EXPECT_NEAR(price_of(pricer, position_in(in_exact_years(Receiver), TradeSide::PayShort), market), -0.015728194190,
                1e-12);
}

TEST(SwaptionPricer, MovesEachBondOptionOntoThePolicysCurve) {
    MarketInputs inputs = flat_usd_and_eur_market();
    add_flat_curve(inputs, MarketIndex::ESTR, Currency::EUR, 0.03);
    const MarketData market(inputs);
    // With a single period the swaption is one bond option, paid for at year 2. Moving from the 3%
    // ESTR curve to the 2% collateral curve therefore scales its price by exp((0.03 - 0.02) * 2),
    // about 1.0202.
    const AnyPosition one_period = position_in(swaption_of(Payer, 1, 1, 0.03, MarketIndex::ESTR, Currency::EUR));
    EXPECT_NEAR(price_of(ClosedFormHullWhiteSwaptionPricer(with_sigma(0.01), sofr_collateral()), one_period, market),
                price_of(ClosedFormHullWhiteSwaptionPricer(with_sigma(0.01)), one_period, market) * std::exp(0.01 * 2),
                1e-15);

    // Both strikes are in the money against a forward rate near 3.05%, so even at zero sigma the
    // trades keep a value and lie away from the kink in the payoff, where bumps would not match a
    // derivative.
    for (const double sigma : {0.0, 0.01})
        for (const SharedDiscountPolicy& policy : {sofr_collateral(), SharedDiscountPolicy()})
            for (const auto& [type, strike] : {std::pair(Payer, 0.025), std::pair(Receiver, 0.035)}) {
                const AnyPosition trade =
                    position_in(swaption_of(type, 2, 12, strike, MarketIndex::ESTR, Currency::EUR));
                const ClosedFormHullWhiteSwaptionPricer pricer(with_sigma(sigma), policy);
                EXPECT_EQ(disagreements_with_bumps(pricer, trade, inputs, {.tolerance = 5e-6}), "") << sigma;
            }
}

struct AtTheMoney {
    double forward;
    double annuity;
    double time;
};

AtTheMoney five_year_swap_from(int expiry) {
    const auto time = [](int year) { return anniversary(year).days_since(sample_market_date) / 365.0; };
    double annuity = 0.0;
    for (int year = expiry + 1; year <= expiry + 5; ++year)
        annuity += (time(year) - time(year - 1)) * std::exp(-0.03 * time(year));
    return {(std::exp(-0.03 * time(expiry)) - std::exp(-0.03 * time(expiry + 5))) / annuity, annuity, time(expiry)};
}

TEST(SwaptionPricer, ACalibratedModelRecoversItsSigmaAndRepricesEveryMember) {
    // One sigma for each year up to an expiry. They are the answer that the calibration has to
    // find again from prices alone.
    const std::vector sigmas{0.012, 0.006, 0.010, 0.015};
    MarketInputs inputs = flat_market();
    QuoteRows quotes;
    std::vector<std::pair<AnyPosition, double>> members;
    double variance = 0.0;
    double start = 0.0;
    for (int expiry = 1; expiry <= 4; ++expiry) {
        const auto [forward, annuity, time] = five_year_swap_from(expiry);
        const double retained = std::exp(-2.0 * alpha * (time - start));
        // Carries the variance of the short rate from one expiry to the next: the old part decays
        // by mean reversion and the new year adds its own sigma.
        variance = variance * retained + std::pow(sigmas[expiry - 1], 2) * (1.0 - retained) / (2.0 * alpha);
        start = time;
        // The single sigma that gives the same variance at this expiry, which is all of the sigma
        // path that a European price depends on. The first is 0.012 itself; after a year at 0.006
        // the second is about 0.0094.
        const double constant_sigma = std::sqrt(variance * 2.0 * alpha / (1.0 - std::exp(-2.0 * alpha * time)));
        const AnyPosition member = position_in(swaption_of(Payer, expiry, 5, forward));
        const double price =
            price_of(ClosedFormHullWhiteSwaptionPricer(with_sigma(constant_sigma)), member, MarketData(inputs));
        members.emplace_back(member, price);
        // An at-the-money Bachelier price is proportional to volatility, so dividing by the
        // annuity and the price at unit volatility gives the normal volatility exactly, with no
        // root search.
        quotes.push_back({formatted("swaption_USD_SOFR_{}Y_5Y_Atm_Normal", expiry),
                          price / (annuity * must(bachelier_price(0.0, 0.0, 1.0, time)))});
    }
    add_cube(inputs, quotes);
    // The simulation is configured only to reach its calibration rows, from which the fitted
    // schedule is rebuilt below.
    inputs.simulation_configurations.push_back({MarketIndex::SOFR, to_the_cube, 1, 42, years(1)});
    const MarketData market(inputs);

    for (const auto& [member, price] : members)
        EXPECT_NEAR(price_of(ClosedFormHullWhiteSwaptionPricer(to_the_cube), member, market), price, 2e-12);
    const auto schedule =
        must(sigma_schedule(alpha, must(market.simulation(MarketIndex::SOFR))->calibration_rows.value()));
    // Half-years fall well inside each step, clear of the expiries where sigma jumps.
    for (int step = 0; step < 4; ++step)
        EXPECT_NEAR(schedule.volatility_at(step + 0.5), sigmas[step], 1e-10);
}

TEST(SwaptionPricer, ACalibratedModelHasRiskToTheVolatilitiesAboutItsExpiry) {
    MarketInputs market = flat_market();
    add_cube(market, {{"swaption_USD_SOFR_2Y_5Y_Atm_Normal", 0.010},
                      {"swaption_USD_SOFR_4Y_5Y_Atm_Normal", 0.009},
                      {"swaption_USD_SOFR_6Y_5Y_Atm_Normal", 0.0095}});
    const ClosedFormHullWhiteSwaptionPricer pricer(to_the_cube);
    // Curve risk is taken at the fitted sigma, without fitting again.
    const BumpSettings volatilities_only{.tolerance = 1e-5, .ignored = {"zerorate"}};
    // Against cube expiries of 2, 4 and 6 years, these lie before the first, between two, on one
    // and after the last. The seven-year tenor is not a cube member either.
    for (const int expiry : {1, 3, 4, 9}) {
        const AnyPosition trade = position_in(swaption_of(Receiver, expiry, 7, 0.028));
        EXPECT_EQ(disagreements_with_bumps(pricer, trade, market, volatilities_only), "") << expiry;
    }
}

TEST(SwaptionPricer, RefusesModelsAndDatesThatItCannotPrice) {
    MarketInputs inputs = flat_market();
    // Two tenors share the one-year expiry, which gives the fitted schedule two steps at the same
    // time. Models with a given sigma do not use the cube and still price in this market.
    add_cube(inputs, {{"swaption_USD_SOFR_1Y_5Y_Atm_Normal", 0.01}, {"swaption_USD_SOFR_1Y_10Y_Atm_Normal", 0.01}});
    const MarketData market(inputs);
    const auto refusal = [&](const HullWhiteConfiguration& model, const EuropeanSwaptionTrade& swaption) {
        const auto results =
            priced(ClosedFormHullWhiteSwaptionPricer(model), position_in(swaption), market, {Measure::Value});
        return results ? "(succeeded)" : std::string(results.error().message());
    };
    EuropeanSwaptionTrade swaption = swaption_of(Payer, 1, 5, 0.03);
    EXPECT_EQ(refusal({0.0}, swaption), "Hull-White alpha must be finite and positive");
    EXPECT_EQ(refusal(with_sigma(-0.01), swaption),
              "Gaussian short-rate sigma must be finite and non-negative, got -0.01");
    EXPECT_EQ(
        refusal(to_the_cube, swaption),
        "Calibrated Hull-White sigma schedule must be nonempty and strictly ordered; select one tenor per expiry");

    // The first coupon runs from March 2026 to March 2027, so this expiry falls on its payment
    // date.
    swaption.expiry = anniversary(2);
    EXPECT_EQ(refusal(with_sigma(0.01), swaption),
              "Swaption fixed-leg payment 2027-03-10 must be after expiry 2027-03-10");
    // Expiry on the reference date itself is still priced; one day earlier is refused.
    swaption.expiry = sample_market_date;
    EXPECT_EQ(refusal(with_sigma(0.01), swaption), "(succeeded)");
    swaption.expiry = sample_date_after(-1);
    EXPECT_EQ(refusal(with_sigma(0.01), swaption),
              "Swaption expiry 2025-03-09 is before curve reference date 2025-03-10");
}

}  // namespace
}  // namespace dravik
