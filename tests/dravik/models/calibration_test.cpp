/*
 * Follows volatility quotes from their names to a model's volatility steps. A VolatilitySheet
 * turns quotes into a basket, calibrate fits a row to each chosen node, and sigma_schedule turns
 * the rows into a stepped Hull-White sigma; the Black bootstrap goes from the basket to its steps
 * directly. Expected prices come from closed formulas on a flat 3% curve. Refusals are compared by
 * their text, so a changed message has to be changed here too.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "dravik/models/black_term_volatility.hpp"
#include "dravik/models/option_formulas.hpp"
#include "dravik/models/sigma_schedule.hpp"
#include "tests/dravik/models/volatility_sheet.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum VolatilityShape;
using enum VolatilityType;
using Periods = std::vector<Period>;

// A success gives a text that matches no expected message, so a missing refusal fails the
// comparison instead of reading an absent error.
template <class T>
std::string refusal(const Result<T>& result) {
    return result ? "(succeeded)" : std::string(result.error().message());
}

// Actual days over 365, so a leap year lasts slightly more than 1.
double time_at(Period period) {
    return must(sofr_market_date.advance(period)).days_since(sofr_market_date) / 365.0;
}

TEST(CalibrationBasket, KeepsTheNodesOfItsFiltersAndNamesWhatIsMissing) {
    const VolatilitySheet cube(Cube, Normal,
                               {{"swaption_USD_SOFR_1Y_5Y_Atm_Normal", 0.01},
                                {"swaption_USD_SOFR_2Y_10Y_Atm_Normal", 0.01},
                                {"swaption_USD_SOFR_3Y_5Y_Atm_Normal", 0.01}});
    // The 5Y tenor is quoted at expiries 1Y and 3Y, hence two nodes.
    EXPECT_EQ(must(cube.basket({.tenors = Periods{years(5)}})).nodes.size(), 2u);

    // Periods match as written, so 12M does not find the 1Y quotes. An empty filter selects
    // nothing, unlike an absent one, which selects everything. In the last two cases each period
    // exists in the market by itself, but 2Y is quoted only with 10Y, and 10Y only at 2Y.
    const std::pair<CalibrationBasket, const char*> cases[] = {
        {{Periods{months(12)}},
         "Calibration basket requests expiry 12M, but the source volatility market contains no instrument at that "
         "expiry"},
        {{.tenors = Periods{years(7)}},
         "Calibration basket requests tenor 7Y, but the source volatility market contains no instrument with that "
         "tenor"},
        {{Periods{}}, "Calibration basket has no instruments matching the requested expiry and tenor filters"},
        {{Periods{years(1), years(2)}, Periods{years(5)}},
         "Calibration expiry 2Y has no instrument matching the requested tenor filter"},
        {{Periods{years(1)}, Periods{years(5), years(10)}},
         "Calibration tenor 10Y has no instrument matching the requested expiry filter"},
    };
    for (const auto& [filters, message] : cases)
        EXPECT_EQ(refusal(cube.basket(filters)), message);
}

TEST(CalibrationBasket, TakesOneMemberOfEachSmileInOrderOfExpiry) {
    const VolatilitySheet surface(Surface, Black,
                                  {{"capletfloorlet_USD_SOFR_3M_1Y_Absolute_0.02_Straddle_Black", 0.30},
                                   {"capletfloorlet_USD_SOFR_3M_1Y_Absolute_0.04_Straddle_Black", 0.20},
                                   {"capletfloorlet_USD_SOFR_3M_6M_Absolute_0.03_Straddle_Black", 0.28},
                                   {"capletfloorlet_USD_SOFR_6M_2Y_Absolute_0.03_Straddle_Black", 0.22}});
    EXPECT_EQ(refusal(surface.calibrate(0.03)),
              "Calibration selected multiple smile nodes for expiry Some(Period { length: 1, units: Years }) and tenor "
              "None. Set calibration_basket.strike to choose one strike rule per pillar");

    // The strike rule settles the two quotes at 1Y: 0.03 lies midway between 0.02 and 0.04, so the
    // volatility is the mean of 0.30 and 0.20. The tenor filter drops the 2Y quote, and 6M comes
    // first although it was quoted later.
    const auto rows = must(surface.calibrate(0.03, {.tenors = Periods{months(3)}, .strike = Strike::absolute(0.03)}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].term.expiry, months(6));
    EXPECT_EQ(rows[1].effective_strike, 0.03);
    EXPECT_NEAR(rows[1].market_vol, 0.25, 1e-15);
}

/// The normal volatility of an at-the-money caplet on six months, from the textbook price of a put on a zero-coupon
/// bond, given the short rate's variance at expiry.
double caplet_volatility(double alpha, int expiry, double variance) {
    const double start = time_at(years(expiry));
    const double accrual = time_at(months(12 * expiry + 6)) - start;
    // The bond's sensitivity to the short rate; at alpha zero the quotient would be 0 / 0, so its
    // limit, the accrual, is used.
    const double duration = alpha == 0.0 ? accrual : (1.0 - std::exp(-alpha * accrual)) / alpha;
    // At the money the put is worth the discount factor times 2 N(s / 2) - 1, with s = duration *
    // sqrt(variance). That equals erf(s / sqrt(8)).
    const double price = std::exp(-0.03 * start) * std::erf(duration * std::sqrt(variance / 8.0));
    // An at-the-money Bachelier price is proportional to its volatility, so dividing by the price
    // at volatility 1 gives the volatility without a search.
    return price / (accrual * std::exp(-0.03 * (start + accrual)) * must(bachelier_price(0.0, 0.0, 1.0, start)));
}

TEST(HullWhiteCalibration, RecoversTheSteppedSigmaThatMadeItsQuotes) {
    const std::vector sigmas{0.012, 0.006, 0.010, 0.015};
    for (const double alpha : {0.1, 0.0, -0.02}) {
        QuoteRows quotes;
        double variance = 0.0;
        for (int year = 1; year <= 4; ++year) {
            const double step = time_at(years(year)) - time_at(years(year - 1));
            const double retained = std::exp(-2.0 * alpha * step);
            const double gathered = alpha == 0.0 ? step : (1.0 - retained) / (2.0 * alpha);
            // Variance gathered earlier decays by mean reversion while this year's sigma adds its
            // own. The quotes thus depend on the whole path of sigma, which the calibration has to
            // undo.
            variance = variance * retained + sigmas[year - 1] * sigmas[year - 1] * gathered;
            quotes.emplace_back(formatted("capletfloorlet_USD_SOFR_6M_{}Y_Atm_Straddle_Normal", year),
                                caplet_volatility(alpha, year, variance));
        }
        const auto rows = must(VolatilitySheet(Surface, Normal, quotes).calibrate(alpha));
        const auto schedule = must(sigma_schedule(alpha, rows));
        ASSERT_EQ(schedule.steps().size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(rows[i].model_price, rows[i].market_price, 1e-12);
            // Each step starts at the expiry before it, the first at time 0, so the sigma fitted
            // for year 1 applies from 0 to 1.
            EXPECT_EQ(schedule.steps()[i].time, time_at(years(i)));
            EXPECT_NEAR(schedule.steps()[i].volatility, sigmas[i], 1e-10) << alpha;
        }
    }
}

TEST(HullWhiteCalibration, GivesASwaptionAnnualPeriodsWithAFinalStub) {
    const VolatilitySheet cube(Cube, Black, {{"swaption_USD_SOFR_1Y_18M_Relative_0.005_Black", 0.3}});
    const HullWhiteCalibrationRow row = must(cube.calibrate(0.03)).at(0);
    const double end = time_at(months(30));
    // The swap runs from 1Y to 30M: a full year paid at time 2, then a stub of about half a year
    // paid at the end.
    const double annuity = std::exp(-0.06) + (end - 2.0) * std::exp(-0.03 * end);
    const double forward = (std::exp(-0.03) - std::exp(-0.03 * end)) / annuity;
    EXPECT_EQ(row.big_t, end);
    // A relative strike is an offset from the forward, here 50 basis points above it.
    EXPECT_NEAR(row.effective_strike, forward + 0.005, 1e-15);
    EXPECT_NEAR(row.market_price, annuity * must(black_price(forward, forward + 0.005, 0.3, 1.0)), 1e-15);
}

TEST(HullWhiteCalibration, RefusesQuotesThatItCannotFit) {
    // Calibration and schedule can each refuse, so the error of whichever fails first is reported.
    const auto refusal_of = [](VolatilityShape shape, VolatilityType type, const QuoteRows& quotes) {
        const auto rows = VolatilitySheet(shape, type, quotes).calibrate(0.03);
        return rows ? refusal(sigma_schedule(0.03, *rows)) : refusal(rows);
    };
    EXPECT_EQ(refusal_of(Cube, Normal, {{"swaption_USD_SOFR_1Y_5Y_Atm_Black", 0.2}}),
              "Volatility convention mismatch for swaption_USD_SOFR_1Y_5Y_Atm_Black: quote is Black but the "
              "calibration source is Normal");
    // A normal volatility of 5.0 asks for a price that no sigma in the search bracket reaches.
    EXPECT_EQ(refusal_of(Cube, Normal, {{"swaption_USD_SOFR_1Y_5Y_Atm_Normal", 5.0}}),
              "Bisection requires a sign change over the bracket.");
    // Quoted total variance falls from 0.01^2 * 1 = 1e-4 to 0.005^2 * 2 = 5e-5, which no real
    // sigma between the expiries can produce. The amount in the message depends on the fit, so
    // only its start is compared.
    EXPECT_TRUE(
        refusal_of(Cube, Normal,
                   {{"swaption_USD_SOFR_1Y_5Y_Atm_Normal", 0.01}, {"swaption_USD_SOFR_2Y_5Y_Atm_Normal", 0.005}})
            .starts_with("Negative forward variance -"));
}

TEST(BlackTermVolatility, StepsSoThatEveryQuoteKeepsItsTotalVariance) {
    const auto bootstrapped = [](VolatilityShape shape, VolatilityType type, const QuoteRows& quotes) {
        const VolatilitySheet sheet(shape, type, quotes);
        return black_term_volatility_bootstrap(must(sheet.basket()), DayCounter::Actual365);
    };
    const std::string one_year = "swaption_USD_SOFR_1Y_5Y_Absolute_0.03_Black";
    const std::string two_years = "swaption_USD_SOFR_2Y_5Y_Absolute_0.03_Black";
    const auto volatility = must(bootstrapped(Cube, Black, {{two_years, 0.25}, {one_year, 0.2}}));
    EXPECT_NEAR(volatility.volatility_at(0.5), 0.2, 1e-15);
    // Total variance is 0.04 at one year and 0.25^2 * 2 = 0.125 at two, so the second step needs
    // sqrt(0.085). Time 1.0 already belongs to that step. The quotes are passed latest first, so
    // they must be sorted.
    EXPECT_NEAR(volatility.volatility_at(1.0), 0.291547594742265, 1e-15);

    // Here the total variance falls from 0.25 to 0.125.
    EXPECT_EQ(refusal(bootstrapped(Cube, Black, {{one_year, 0.5}, {two_years, 0.25}})),
              "Negative forward variance -0.125 on (1, 2]");
    // Two tenors at one expiry would leave a step of zero length.
    EXPECT_EQ(
        refusal(bootstrapped(Cube, Black, {{one_year, 0.2}, {"swaption_USD_SOFR_1Y_2Y_Absolute_0.03_Black", 0.2}})),
        "Duplicate calibration expiry at t = 1");
    EXPECT_EQ(refusal(bootstrapped(Surface, Normal, {{one_year, 0.2}})),
              "Black term-vol bootstrap requires a Black (lognormal) surface, but the surface for SOFR is Normal");
    EXPECT_EQ(refusal(bootstrapped(Cube, Black, {{"swaption_USD_SOFR_1Y_5Y_Atm_Black", 0.2}})),
              "Black term-vol bootstrap requires absolute strikes (no forward curve available to resolve moneyness), "
              "got Some(Atm) for swaption_USD_SOFR_1Y_5Y_Atm_Black");
}

}  // namespace
}  // namespace dravik
