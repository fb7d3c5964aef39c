/*
 * Pins the exact wording that enums, strikes, optionals and conventions take in messages, so that
 * a change to a formatter or a name shows up here.
 */
#include <optional>

#include <gtest/gtest.h>

#include "dravik/core/diagnostic_text.hpp"
#include "dravik/indices/overnight_coupon_conventions.hpp"
#include "dravik/quotes/calibration_instrument_type.hpp"
#include "dravik/quotes/strike.hpp"

namespace dravik {
namespace {

TEST(MessageTexts, NameValuesInTheFormsThatUsersSee) {
    EXPECT_EQ(formatted("{}", CalibrationInstrumentType::RateFutures), "CalibrationInstrumentType::RateFutures");
    EXPECT_EQ(diagnostic_text(Strike::atm()), "Atm");
    EXPECT_EQ(diagnostic_text(std::optional(Strike::relative(1))), "Some(Relative(1.0))");
    // The fields not set here are printed too, so changing a default of the conventions also
    // changes this text.
    EXPECT_EQ(diagnostic_text(OvernightCouponConventions{.lookback_days = 2, .observation_shift = true}),
              "OvernightCouponConventions { averaging: Compound, lookback_days: 2, lockout_days: 0, "
              "observation_shift: true, compound_spread_daily: false }");
}

}  // namespace
}  // namespace dravik
