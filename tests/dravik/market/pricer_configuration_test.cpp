/*
 * Checks the validation of pricer settings without pricing anything. One configuration is tested
 * for whether its method suits the instrument type and for whether its grids are usable; a list is
 * also tested for repeated types, repeated model indices and unusable rate models. Where a case
 * has two faults, the expected message shows which check comes first.
 */
#include "dravik/market/pricer_configuration.hpp"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum PricerInstrumentType;
using Method = PricingMethod;

// Gives the bare message, without the "Invalid value error: " that `error_of` puts in front, so
// expectations here and those that use `error_of` differ by that prefix.
std::string verdict(const PricerConfiguration& configuration) {
    const Result<> result = validate_pricer_configuration(configuration);
    return result ? "valid" : std::string(result.error().message());
}

// Tries each method on every instrument type, so a type wrongly accepted fails as surely as one
// wrongly refused.
TEST(PricerConfiguration, EachMethodSuitsOnlyItsInstruments) {
    const std::vector<PricerInstrumentType> options{FxEuropeanOption, EquityEuropeanOption, CapFloor, CapletFloorlet};
    std::vector<PricerInstrumentType> options_and_swaptions = options;
    // The swaption goes last because accepted types are collected in the order of `enum_values`
    // and compared as lists. A type added to a row below must keep that order too.
    options_and_swaptions.push_back(EuropeanSwaption);

    // The methods have default settings, so only the pairing with the instrument type decides. The
    // two option lists differ by the swaption, which Black Monte Carlo does not take.
    const std::pair<PricerImplementation, std::vector<PricerInstrumentType>> cases[]{
        {Method::DiscountedCashflow{},
         {FloatingRateNote, FixedRateDeposit, Swap, OIS, BasisSwap, FloatFloatCrossCurrencySwap,
          FixFloatCrossCurrencySwap}},
        {Method::Bond{}, {FixedRateBond}},
        {Method::Loan{}, {Loan}},
        {Method::TreeBased{}, {SteppedCouponBond}},
        {Method::BackwardFourierEvolution{}, {SteppedCouponBond}},
        {Method::BlackClosedForm{}, options_and_swaptions},
        {Method::BlackMonteCarlo{}, options},
        {Method::HullWhiteClosedForm{}, options_and_swaptions},
        {Method::FxForward{}, {FxForward}},
        {Method::CreditDefaultSwap{}, {CreditDefaultSwap}},
        {Method::RateFutures{}, {RateFutures}},
    };
    for (const auto& [method, expected] : cases) {
        std::vector<PricerInstrumentType> accepted;
        for (const auto type : enum_values<PricerInstrumentType>)
            if (validate_pricer_configuration({type, method})) accepted.push_back(type);
        EXPECT_EQ(accepted, expected) << method.index();
    }
}

// A method without settings is quoted by name alone; one with settings shows them all, including
// defaults that the test did not give, such as the day counter.
TEST(PricerConfiguration, AnUnsuitableMethodIsQuotedWithItsSettings) {
    EXPECT_EQ(verdict({Swap, Method::Bond{}}), "Pricer Bond is incompatible with instrument type Swap");
    EXPECT_EQ(verdict({Swap, Method::TreeBased{{52, 1000}}}),
              "Pricer TreeBased { time_grid: TimeGridConfiguration { steps_per_year: 52, max_steps: 1000, "
              "day_counter: Actual365 } } is incompatible with instrument type Swap");
    EXPECT_EQ(verdict({OIS, Method::Loan{MarketIndex::credit("ACME")}}),
              "Pricer Loan { refinancing_benchmark_index: Some(Credit(\"ACME\")), "
              "rebuild_amortization_for_fair_rate: false } is incompatible with instrument type OIS");
}

// Both methods suit a stepped coupon bond, so the check of instrument type passes and the grids
// decide.
TEST(PricerConfiguration, ChecksTheTimeGridThenTheFourierGrid) {
    constexpr std::string_view steps = "Time-grid steps_per_year and max_steps must be positive";
    constexpr std::string_view points = "Fourier grid points must be a power of two and at least 8";
    constexpr std::string_view width = "Fourier grid standard_deviations must be finite and positive";
    using Fourier = Method::BackwardFourierEvolution;
    // The second row has a bad time grid and bad points, and the time grid is reported. In {4,
    // 0.0} both Fourier settings are bad, and the points come before the width: 4 is a power of
    // two but less than 8, while 24 is large enough but no power of two. The last row has the
    // smallest positive double, so any width above zero passes.
    const std::pair<PricerImplementation, std::string_view> cases[]{
        {Method::TreeBased{{.max_steps = 0}}, steps},
        {Fourier{{.steps_per_year = 0}, {.points = 6}}, steps},
        {Fourier{{}, {4, 0.0}}, points},
        {Fourier{{}, {24}}, points},
        {Fourier{{}, {8, 0.0}}, width},
        {Fourier{{}, {8, std::numeric_limits<double>::quiet_NaN()}}, width},
        {Fourier{{}, {8, 5e-324}}, "valid"},
    };
    for (const auto& [method, expected] : cases)
        EXPECT_EQ(verdict({SteppedCouponBond, method}), expected);
}

TEST(PricerConfiguration, AnIndexHasOneModelAndAnInstrumentTypeOneConfiguration) {
    // Two models are fine as long as their indices differ.
    PricerConfiguration swap{Swap, Method::DiscountedCashflow{}, {{MarketIndex::SOFR}, {MarketIndex::ESTR}}};
    std::vector configurations{swap, {OIS, Method::DiscountedCashflow{}}};
    EXPECT_TRUE(validate_pricer_configurations(configurations));

    configurations.push_back(swap);
    EXPECT_EQ(error_of(validate_pricer_configurations(configurations)),
              "Invalid value error: Duplicate pricer configuration for instrument type Swap");

    // The last entry now has two faults: its type is already in the list and SOFR has two models.
    // The model is reported, with the configuration as context, so this check wins over the
    // repeated type.
    configurations.back().models.push_back({MarketIndex::SOFR, LgmConfiguration{}});
    EXPECT_EQ(
        error_of(validate_pricer_configurations(configurations)),
        "validating pricer configuration for Swap: Invalid value error: Duplicate model assignment for index SOFR");
}

// Zero is allowed and means no reversion; negative, infinite and NaN speeds are refused, for
// Hull-White and LGM under their own parameter names.
TEST(PricerConfiguration, AnAssignedRateModelRevertsToItsMeanOrNotAtAll) {
    // The method suits a swaption, so the model is the only thing that can fail.
    const auto with_model = [](ModelConfiguration model) {
        return std::vector<PricerConfiguration>{
            {EuropeanSwaption, Method::HullWhiteClosedForm{}, {{MarketIndex::SOFR, std::move(model)}}}};
    };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // An empty message stands for a configuration that must pass.
    const std::pair<ModelConfiguration, std::string_view> cases[]{
        {HullWhiteConfiguration{.alpha = 0.0}, ""},
        {HullWhiteConfiguration{.alpha = 0.03}, ""},
        {BrownianMotionConfiguration{}, ""},
        {HullWhiteConfiguration{.alpha = -20.0}, "Hull-White alpha must be finite and non-negative"},
        {HullWhiteConfiguration{.alpha = nan}, "Hull-White alpha must be finite and non-negative"},
        {LgmConfiguration{.lambda = -infinity}, "LGM lambda must be finite and non-negative"},
    };
    for (const auto& [model, expected] : cases) {
        // This local result hides the function `verdict` above for the rest of the loop. The whole
        // list is validated here, which is why the expected error carries context.
        const Result<> verdict = validate_pricer_configurations(with_model(model));
        if (expected.empty())
            EXPECT_TRUE(verdict) << error_of(verdict);
        else
            EXPECT_EQ(error_of(verdict), "validating pricer configuration for EuropeanSwaption: Invalid value error: " +
                                             std::string(expected));
    }
}

}  // namespace
}  // namespace dravik
