/*
 * Checks the conversion between a rate and its compound factor in both directions, for plain
 * doubles and for differentiable numbers. Expected factors are worked out by hand first, then a
 * round trip through both functions covers the remaining conventions, and the last tests fix which
 * inputs are refused and in what order.
 */
#include "dravik/indices/interest_rate.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/dravik/ad/derivative_checks.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum Compounding;

constexpr RateDefinition defined(Compounding compounding, Frequency frequency = Frequency::Semiannual) {
    return {DayCounter::Actual360, compounding, frequency};
}

TEST(InterestRate, CompoundsByItsConvention) {
    // With a rate of 0.1 and semiannual periods, one year compounds to 1.05 squared, 1.1025. The
    // two mixed conventions switch at the first period of half a year: at 0.25
    // SimpleThenCompounded gives 1 + 0.1 * 0.25 = 1.025 and CompoundedThenSimple gives 1.05 to the
    // power 0.5, while at 1 they have swapped methods.
    const struct {
        Compounding compounding;
        double time, expected;
    } cases[] = {
        {Simple, 1, 1.1},
        {Compounded, 1, 1.1025},
        {Continuous, 2, std::exp(0.2)},
        {SimpleThenCompounded, 0.25, 1.025},
        {SimpleThenCompounded, 1, 1.1025},
        {CompoundedThenSimple, 0.25, std::sqrt(1.05)},
        {CompoundedThenSimple, 1, 1.1},
    };
    for (const auto [compounding, time, expected] : cases)
        EXPECT_DOUBLE_EQ(must(compound_factor(0.1, defined(compounding), time)), expected) << to_string(compounding);

    const InterestRate rate{0.04, defined(Simple)};
    // 1 January to 1 April is 90 days, so 0.04 * 90 / 360 adds 0.01.
    EXPECT_DOUBLE_EQ(must(rate.compound_factor(Date::from_ymd(2025, 1, 1), Date::from_ymd(2025, 4, 1))), 1.01);
}

TEST(InterestRate, IsImpliedByItsOwnFactorWithUnitSlope) {
    for (const Compounding compounding : enum_values<Compounding>)
        for (const Frequency frequency : {Frequency::Annual, Frequency::Quarterly, Frequency::Daily})
            for (const double time : {0.1, 0.25, 7.5})
                for (const double rate : {-0.01, 0.0, 0.06}) {
                    SCOPED_TRACE(formatted("{} {} at {} over {}", compounding, frequency, rate, time));
                    const RateDefinition definition = defined(compounding, frequency);
                    // Generic so that the same round trip runs on doubles and on the number type
                    // used by swept. It is the identity in the rate, hence the expected slope of
                    // 1.
                    const auto round_trip = [&](const auto& rates) {
                        return must(implied_rate(must(compound_factor(rates[0], definition, time)), definition, time));
                    };
                    const auto [value, slopes] = swept(round_trip, std::vector{rate});
                    EXPECT_NEAR(round_trip(std::vector{rate}), rate, 1e-12);
                    EXPECT_NEAR(value, rate, 1e-12);
                    EXPECT_NEAR(slopes[0], 1.0, 1e-12);
                }
}

TEST(InterestRate, IsImpliedOnlyByAPositiveFactorOverAPositiveTime) {
    const RateDefinition simple = defined(Simple);
    // The time is unusable too, so this also fixes that the factor is checked first.
    EXPECT_EQ(error_of(implied_rate(0.0, simple, -1)), "Invalid value error: Positive compound factor required");
    EXPECT_EQ(error_of(implied_rate(1.01, simple, 0)), "Invalid value error: Positive time required");
    EXPECT_EQ(error_of(implied_rate(1.0, simple, -0.5)), "Invalid value error: Non-negative time required");
    // A factor of exactly one means no growth, so a zero time is accepted and the rate is zero
    // instead of a division by zero.
    EXPECT_EQ(must(implied_rate(1.0, simple, 0)), 0.0);
    EXPECT_EQ(value_of(must(implied_rate(Real(1.0), simple, -0.5))), 0.0);
}

TEST(InterestRate, CompoundsOnlyAtARealFrequency) {
    for (const Frequency frequency : {Frequency::Once, Frequency::NoFrequency, Frequency::OtherFrequency}) {
        const std::string refusal = formatted("Invalid value error: Invalid frequency: {}", frequency);
        EXPECT_EQ(error_of(compound_factor(0.05, defined(Compounded, frequency), 1)), refusal);
        EXPECT_EQ(error_of(implied_rate(1.05, defined(Compounded, frequency), 1)), refusal);
        EXPECT_TRUE(compound_factor(0.05, defined(Simple, frequency), 1));
        EXPECT_TRUE(implied_rate(1.05, defined(Continuous, frequency), 1));
    }
    // The mixed conventions need a period length even where the simple branch would apply, so they
    // refuse these frequencies as well.
    EXPECT_FALSE(compound_factor(0.05, defined(CompoundedThenSimple, Frequency::Once), 1));
    EXPECT_FALSE(compound_factor(0.05, defined(SimpleThenCompounded, Frequency::NoFrequency), 1));
}

}  // namespace
}  // namespace dravik
