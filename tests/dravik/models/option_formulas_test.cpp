/*
 * Checks the Black and Bachelier formulas against known prices, at the edges where uncertainty
 * vanishes, and on refused input. The prices are undiscounted, so the tests multiply by a discount
 * factor where they need a present value. The Real version is also run through a Recording,
 * because a correct price can still have a derivative that is NaN.
 */
#include "dravik/models/option_formulas.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "dravik/ad/recording.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum OptionType;

TEST(OptionFormulas, GiveTheTextbookValues) {
    const double discount = std::exp(-0.05);
    // A spot of 100 at a rate of 5% has the forward 100 / discount. Call less put is 4.877057550,
    // which is 100 - 100 * exp(-0.05).
    EXPECT_NEAR(discount * must(black_price(100.0 / discount, 100.0, 0.2, 1.0)), 10.450583572, 1e-9);
    EXPECT_NEAR(discount * value_of(must(black_option_price(Put, 100.0 / discount, 100.0, 0.2, 1.0))), 5.573526022,
                1e-9);

    // At the money the price is volatility * sqrt(time / (2 pi)), and 0.01 * sqrt(4) = 0.02.
    // Negative forwards and strikes are allowed here.
    EXPECT_NEAR(must(bachelier_price(-0.01, -0.01, 0.01, 4.0)), 0.02 / std::sqrt(2.0 * std::numbers::pi), 1e-16);
    // A call with the forward and the strike exchanged is the put.
    EXPECT_NEAR(must(bachelier_price(0.03, 0.0, 0.02, 2.0)) - must(bachelier_price(0.0, 0.03, 0.02, 2.0)), 0.03, 1e-16);
}

TEST(OptionFormulas, AnOptionWithoutUncertaintyHasItsIntrinsicValueAndFiniteRisk) {
    struct Case {
        OptionType type;
        double forward, volatility, value, delta;
    };
    // At the strike itself the slope jumps from 0 to 1, and 0 is the value expected. A zero
    // forward has no finite logarithm, and a volatility of 1e-300 makes log(1.1) / volatility
    // about 1e299; neither may reach the derivatives as NaN.
    for (const Case& c : {Case{Call, 110, 0.0, 10, 1}, Case{Put, 110, 0.0, 0, 0}, Case{Put, 90, 0.0, 10, -1},
                          Case{Call, 100, 0.0, 0, 0}, Case{Call, 0, 0.2, 0, 0}, Case{Put, 0, 0.2, 100, -1},
                          Case{Call, 110, 1e-300, 10, 1}}) {
        Recording recording;
        const Real forward = recording.variable(c.forward);
        const Real volatility = recording.variable(c.volatility);
        const Real price = must(black_option_price(c.type, forward, 100.0, volatility, 1.0));
        must(recording.backward(price));
        EXPECT_EQ(value_of(price), c.value);
        EXPECT_EQ(recording.derivative(forward), c.delta);
        EXPECT_EQ(recording.derivative(volatility), 0.0);
    }
}

TEST(OptionFormulas, RefuseTheFirstInputThatHasNoMeaning) {
    const auto refusal = [](const auto& result) { return result ? "" : std::string(result.error().message()); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With several inputs at fault the strike is named before the time, and the time before the
    // volatility. black_price refuses a volatility of zero, whereas black_option_price takes it
    // and refuses only a negative one.
    EXPECT_EQ(refusal(black_price(1.0, 0.0, 0.0, 0.0)), "strike must be positive");
    EXPECT_EQ(refusal(black_price(1.0, 1.0, 0.0, 0.0)), "time to expiry must be positive");
    EXPECT_EQ(refusal(black_price(1.0, 1.0, 0.0, 1.0)), "volatility must be positive");
    EXPECT_EQ(refusal(black_price(-0.01, 1.0, 0.2, 1.0)), "forward must be finite and non-negative, got -0.01");
    EXPECT_EQ(refusal(black_option_price(Put, nan, 1.0, 0.2, 1.0)), "forward must be finite and non-negative, got NaN");
    EXPECT_EQ(refusal(black_option_price(Put, 1.0, 1.0, -0.2, 1.0)),
              "volatility must be finite and non-negative, got -0.2");
    EXPECT_EQ(refusal(bachelier_price(1.0, 1.0, 0.0, 0.0)), "time to expiry must be positive");
    EXPECT_EQ(refusal(bachelier_price(1.0, 1.0, 0.0, 1.0)), "volatility must be positive");
}

}  // namespace
}  // namespace dravik
