/*
 * Checks how model configurations appear in messages and which parameters they accept. The text is
 * compared whole, so a renamed or added field changes the expected strings. Validation reports
 * through a result whose message names the parameter.
 */
#include "dravik/models/model_configuration.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "dravik/core/diagnostic_text.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

TEST(ModelConfiguration, IsQuotedWholeInMessages) {
    // An absent dividend rate is printed as None, not left out.
    EXPECT_EQ(diagnostic_text(ModelConfiguration(BrownianMotionConfiguration{LognormalModelParameters{0.2}})),
              "BrownianMotion { parameter_source: Fixed(LognormalModelParameters { volatility: 0.2 }), "
              "dividend_rate: None }");

    // The tenors stay unset and must print as None, while the single expiry prints as a list
    // within Some. The strike shows that small numbers keep their exponent, and alpha that whole
    // ones keep a decimal point.
    const ModelCalibrationConfiguration calibration{CalibrationCube{MarketIndex::EURIBOR6m},
                                                    {.expiries = {{years(1)}}, .strike = Strike::relative(1e-5)}};
    EXPECT_EQ(
        diagnostic_text(ModelConfiguration(HullWhiteConfiguration{1.0, calibration})),
        "HullWhite { alpha: 1.0, parameter_source: Calibrated(ModelCalibrationConfiguration { "
        "source: Cube { market_index: EURIBOR6m }, calibration_basket: CalibrationBasket { "
        "expiries: Some([Period { length: 1, units: Years }]), tenors: None, strike: Some(Relative(1e-5)) } }) }");
}

TEST(ModelConfiguration, AFixedVolatilityMayBeZeroButNotNegativeOrInfinite) {
    // Negative zero equals zero, so a test of the sign bit would wrongly refuse it.
    EXPECT_TRUE(GaussianRateModelParameters{-0.0}.validate());
    EXPECT_EQ(error_of(GaussianRateModelParameters{-0.01}.validate()),
              "Invalid value error: Gaussian short-rate sigma must be finite and non-negative, got -0.01");
    EXPECT_EQ(error_of(LognormalModelParameters{std::numeric_limits<double>::infinity()}.validate()),
              "Invalid value error: Lognormal volatility must be finite and non-negative, got inf");
}

TEST(ModelConfiguration, AMeanReversionMayBeZeroButNotNegative) {
    // Zero means no mean reversion, which the models support as a limit of their formulas.
    EXPECT_TRUE(HullWhiteConfiguration{-0.0}.validate_mean_reversion());
    EXPECT_TRUE(LgmConfiguration{0.0}.validate_mean_reversion());
    EXPECT_EQ(error_of(HullWhiteConfiguration{-20.0}.validate_mean_reversion()),
              "Invalid value error: Hull-White alpha must be finite and non-negative");
}

}  // namespace
}  // namespace dravik
