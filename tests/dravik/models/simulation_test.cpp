/*
 * Runs simulations from configuration to paths and compares them with closed formulas, with the
 * curve they start from, and with paths rebuilt by hand from the same random draws. Two levels are
 * tested: simulate_paths on a path model with given times, and VolatilitySheet::simulate, which
 * also makes the date grid and calibrates if asked. The paths matrix has a row for each path and a
 * column for each date. The hand-built values fix the order in which draws are used and the way
 * each model treats a step, so a change to either breaks them.
 */
#include "dravik/models/simulation.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "dravik/math/random_stream.hpp"
#include "dravik/models/path_model.hpp"
#include "tests/dravik/models/volatility_sheet.hpp"
#include "tests/dravik/termstructures/sample_curves.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using Sigma = GaussianRateModelParameters;

const ModelCalibrationConfiguration to_the_cube{CalibrationCube{MarketIndex::SOFR}};

// The frequency keeps its default, which gives twelve dates a year; the seed keeps its default
// too.
SimulationConfiguration monthly(ModelConfiguration model, Period horizon, std::uint64_t path_count) {
    return {.market_index = MarketIndex::SOFR, .model = std::move(model), .n_paths = path_count, .horizon = horizon};
}

TEST(Simulation, StepsFromTheReferenceDateToTheHorizon) {
    const Simulation simulation = must(VolatilitySheet().simulate(monthly(HullWhiteConfiguration{}, years(1), 0)));
    // The reference date itself is not in the grid: the first column lies a month after it. No
    // paths is a valid request and still yields the dates.
    ASSERT_EQ(simulation.dates.size(), 12u);
    EXPECT_EQ(simulation.dates.front(), Date::from_ymd(2025, 4, 10));
    EXPECT_EQ(simulation.dates.back(), Date::from_ymd(2026, 3, 10));
    EXPECT_EQ(simulation.dt, 1.0 / 12.0);
    EXPECT_EQ(simulation.paths.rows(), 0u);
    EXPECT_FALSE(simulation.calibration_rows);
}

TEST(PathModel, WithoutVolatilityTheShortRateIsTheInstantaneousForward) {
    // Discount factors exp(-0.02) and exp(-0.07) imply a forward of 0.02 in the first year and
    // 0.07 - 0.02 = 0.05 in the second, which also continues past the last node to year 30.
    const SharedCurve curve = must(yearly_discount_factors({std::exp(-0.02), std::exp(-0.07)}).build());
    const auto none = PiecewiseConstantVolatility::constant(0.0);
    const std::vector times{0.5, 1.5, 30.0};
    for (const double speed : {0.0, 0.03})
        for (const auto model : {hull_white_paths, lgm_paths}) {
            const Matrix paths = must(simulate_paths(must(model(speed, none, *curve, times)), 1, 42));
            EXPECT_NEAR(paths(0, 0), 0.02, 1e-12);
            EXPECT_NEAR(paths(0, 1), 0.05, 1e-12);
            EXPECT_NEAR(paths(0, 2), 0.05, 1e-12);
        }
}

TEST(Simulation, HullWhitePathsDiscountAsTheCurveDoes) {
    constexpr std::size_t path_count = 4000;
    for (const auto& model : {HullWhiteConfiguration{0.03, Sigma{0.01}}, HullWhiteConfiguration{0.0, Sigma{0.007}},
                              HullWhiteConfiguration{0.03, to_the_cube}}) {
        const Simulation simulation = must(ten_swaptions().simulate(monthly(model, years(30), path_count)));
        std::vector<double> integrals(path_count);
        Date start = sofr_market_date;
        for (std::size_t step = 0; step < simulation.dates.size(); ++step) {
            const Date end = simulation.dates[step];
            double mean = 0.0;
            double mean_square = 0.0;
            for (std::size_t path = 0; path < path_count; ++path) {
                // The first column is a month in, so the first trapezoid starts from the curve's
                // flat rate of 3%.
                const double before = step == 0 ? 0.03 : simulation.paths(path, step - 1);
                integrals[path] += 0.5 * (before + simulation.paths(path, step)) * end.days_since(start) / 365.0;
                const double discount = std::exp(-integrals[path]);
                mean += discount / path_count;
                mean_square += discount * discount / path_count;
            }
            // Sampling error of a mean over independent paths. A fixed tolerance would be too
            // loose at first and too tight after thirty years, because the spread of the discounts
            // grows with time.
            const double standard_error = std::sqrt((mean_square - mean * mean) / path_count);
            ASSERT_NEAR(mean, std::exp(-0.03 * end.days_since(sofr_market_date) / 365.0), 3.0 * standard_error) << step;
            start = end;
        }
    }
}

TEST(PathModel, PathsFollowTheirDefinitionsAcrossAChangeOfVolatility) {
    const SharedCurve curve = must(yearly_zero_rates({0.03, 0.03}).build());
    const auto sigma = must(PiecewiseConstantVolatility::make({{0.0, 0.01}, {1.0, 0.02}}));
    // The second step, from 0.5 to 1.5, straddles the change of volatility at 1.0, so it shows how
    // each model averages within a step.
    const std::vector times{0.5, 1.5};
    constexpr double a = 0.1;
    const auto last_of_second_path = [](const PathModel& model) { return must(simulate_paths(model, 2, 9))(1, 1); };
    // Two paths of two steps take four draws, one whole path after the other, so the second path
    // uses the last two.
    std::vector<double> draws(4);
    RandomStream(9).fill_standard_normal(draws);
    const double first_shock = 0.01 * std::sqrt(0.5) * draws[2];
    // Half a year at 0.01 and half at 0.02 give a variance of 0.5e-4 + 2e-4 = 2.5e-4. With the
    // 0.5e-4 of the first step that makes the 3e-4 in the drift below.
    const double second_shock = std::sqrt(0.5 * 1e-4 + 0.5 * 4e-4) * draws[3];

    EXPECT_NEAR(last_of_second_path(brownian_motion_paths(100.0, 0.02, sigma, times)),
                100.0 * std::exp(0.02 * 1.5 - 0.5 * 3e-4 + first_shock + second_shock), 1e-12);

    // The integral of sigma^2 e^(-a u) B(u) over the time u that remains, with the second step at its mean square.
    const auto half_b_squared = [](double u) { return 0.5 * std::pow((1.0 - std::exp(-a * u)) / a, 2); };
    const double convexity = 1e-4 * (half_b_squared(1.5) - half_b_squared(1.0)) + 2.5e-4 * half_b_squared(1.0);
    // Mean reversion acts on the first shock by the linear factor 1 - a * dt over a step of one
    // year, 0.9 here, not by exp(-0.1).
    EXPECT_NEAR(last_of_second_path(must(hull_white_paths(a, sigma, *curve, times))),
                0.03 + convexity + first_shock * (1.0 - a) + second_shock, 1e-12);

    // Unlike the other two models, this one holds the volatility of the step's start, 0.01 * exp(a
    // * 0.5), for the whole step, so the change at 1.0 does not reach the shock.
    const double z = first_shock + 0.01 * std::exp(a * 0.5) * draws[3];
    // The variance zeta, in contrast, is integrated exactly, with 0.01 up to time 1 and 0.02 from
    // there to 1.5.
    const double zeta = (1e-4 * (std::exp(2 * a) - 1.0) + 4e-4 * (std::exp(3 * a) - std::exp(2 * a))) / (2 * a);
    const double h = (1.0 - std::exp(-a * 1.5)) / a;
    EXPECT_NEAR(last_of_second_path(must(lgm_paths(a, sigma, *curve, times))),
                0.03 + std::exp(-a * 1.5) * (z + h * zeta), 1e-12);
}

TEST(Simulation, APriceGrowsFromItsFixingAtTheCurvesRateLessDividends) {
    const VolatilitySheet sheet(VolatilityShape::Cube, VolatilityType::Black,
                                {{"swaption_USD_SOFR_1Y_5Y_Absolute_0.03_Black", 0.2}});
    const auto fixed = monthly(BrownianMotionConfiguration{LognormalModelParameters{0.2}, 0.01}, years(1), 1);
    const auto calibrated = monthly(BrownianMotionConfiguration{to_the_cube, 0.01}, years(1), 1);
    const double time = 31.0 / 365.0;
    // The drift is 0.03 - 0.01 - 0.02 = 0, so the first price is 100 * exp(-0.0637), about 93.83.
    // The last factor is the first standard normal draw for seed 42.
    const double expected =
        100.0 * std::exp((0.03 - 0.01 - 0.5 * 0.2 * 0.2) * time + 0.2 * std::sqrt(time) * -1.0920367461723524);
    EXPECT_NEAR(must(sheet.simulate(fixed)).paths(0, 0), expected, 1e-11);
    EXPECT_NEAR(must(sheet.simulate(calibrated)).paths(0, 0), expected, 1e-11);
}

TEST(Simulation, OfMembersThatExpireTogetherHullWhiteTakesTheLastAndLgmNone) {
    const VolatilitySheet sheet(
        VolatilityShape::Cube, VolatilityType::Normal,
        {{"swaption_USD_SOFR_1Y_2Y_Atm_Normal", 0.012}, {"swaption_USD_SOFR_1Y_5Y_Atm_Normal", 0.008}});
    const Simulation both = must(sheet.simulate(monthly(HullWhiteConfiguration{0.03, to_the_cube}, years(2), 1)));
    ASSERT_EQ(both.calibration_rows.value().size(), 2u);
    // The two tenors give two sigmas for the same expiry. Using the last one as a fixed sigma must
    // give the same path up to its final month.
    const Sigma last{both.calibration_rows->back().calibrated_sigma};
    const Simulation fixed = must(sheet.simulate(monthly(HullWhiteConfiguration{0.03, last}, years(2), 1)));
    EXPECT_NEAR(both.paths(0, 23), fixed.paths(0, 23), 1e-15);

    // LGM builds its schedule from strictly increasing times and so refuses what Hull-White
    // resolves.
    EXPECT_EQ(sheet.simulate(monthly(LgmConfiguration{0.03, to_the_cube}, years(2), 1)).error().message(),
              "LgmRateModel: sigma schedule times must be strictly increasing");
    // Even a successful LGM calibration reports no rows, unlike Hull-White.
    EXPECT_FALSE(
        must(ten_swaptions().simulate(monthly(LgmConfiguration{0.0, to_the_cube}, years(2), 1))).calibration_rows);
}

TEST(Simulation, RefusesWhatItCouldNotFinish) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const HullWhiteConfiguration model{0.03, Sigma{0.01}};
    const auto at = [&](Frequency frequency, Period horizon) {
        SimulationConfiguration configuration = monthly(model, horizon, 1);
        configuration.frequency = frequency;
        return configuration;
    };
    // The first case exceeds the limit on values by the smallest number of paths that can, and in
    // the second the product of paths and dates would overflow 64 bits, so the size must be
    // checked without wrapping. A mean reversion of 1e9 multiplies the rate by about -8e7 each
    // month, which leaves the range of a double within the sixty steps. Where both LGM parameters
    // are bad, lambda is named before sigma.
    const std::pair<SimulationConfiguration, const char*> cases[] = {
        {monthly(model, years(1), max_simulated_values / 12 + 1), "Simulation for SOFR has 11184811 paths of 12 dates"},
        {monthly(model, years(1), std::numeric_limits<std::uint64_t>::max()), "Simulation for SOFR has 1844674407"},
        {monthly(model, years(2'000'000'000), 1), "Simulation for SOFR cannot reach its horizon"},
        {at(Frequency::Daily, years(5000)), "Simulation for SOFR cannot reach its horizon"},
        {at(Frequency::OtherFrequency, years(1)), "Invalid frequency: OtherFrequency"},
        {monthly(model, days(0), 1), "Simulation for SOFR has an empty date grid"},
        {monthly(HullWhiteConfiguration{1e9, Sigma{0.01}}, years(5), 1), "Simulated path 0 is not finite"},
        {monthly(LgmConfiguration{0.03, Sigma{-0.01}}, years(1), 1), "Gaussian short-rate sigma must be finite"},
        {monthly(HullWhiteConfiguration{-20.0, Sigma{0.01}}, years(1), 1), "Hull-White alpha must be finite and non"},
        {monthly(HullWhiteConfiguration{inf, to_the_cube}, years(1), 1), "Hull-White alpha must be finite and non"},
        {monthly(LgmConfiguration{-1e-300, Sigma{-0.01}}, years(1), 1), "LGM lambda must be finite and non-negative"},
        {monthly(LgmConfiguration{nan, to_the_cube}, years(1), 1), "LGM lambda must be finite and non-negative"},
    };
    // Only the start of each message is compared, since some go on with details that are left out
    // above.
    for (const auto& [configuration, start] : cases) {
        const std::string error = error_of(VolatilitySheet().simulate(configuration));
        EXPECT_TRUE(error.starts_with(std::string("Invalid value error: ") + start)) << error;
    }
}

}  // namespace
}  // namespace dravik
