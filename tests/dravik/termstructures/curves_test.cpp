/*
 * Checks the three kinds of curve, built from discount factors, from zero rates or as a product of
 * two curves, and the element that rebuilds a curve from its nodes. Most tests take a maker from
 * the sample helpers, change one setting and build again, so each difference in the result comes
 * from that setting. Where the kinds differ in what they refuse, the tests state the exact message
 * of each.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "dravik/termstructures/composite_curve.hpp"
#include "dravik/termstructures/elements.hpp"
#include "tests/dravik/termstructures/sample_curves.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

constexpr Date today = sample_curve_date;
constexpr Date yesterday = today.add_days(-1);

// Adds the prefix for errors of the invalid-value kind. Errors of another kind, such as
// interpolation, are spelled out in full or compared by kind.
std::string invalid(const std::string& message) {
    return "Invalid value error: " + message;
}

TEST(DiscountCurve, ReturnsItsNodesGivenInAnyOrder) {
    for (const Interpolator interpolator : enum_values<Interpolator>) {
        const auto sorted = yearly_discount_factors({0.97, 0.93, 0.9, 0.84}, interpolator);
        auto reversed = sorted;
        // Dates and factors are reversed alike, so each factor stays with its date.
        std::ranges::reverse(reversed.dates);
        std::ranges::reverse(reversed.discount_factors);

        const SharedCurve curve = must(reversed.build());
        const std::vector<CurveNode> nodes = curve->nodes().value();
        ASSERT_EQ(nodes.size(), sorted.dates.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i].date, sorted.dates[i]);
            EXPECT_EQ(nodes[i].discount_factor, sorted.discount_factors[i]);
            EXPECT_DOUBLE_EQ(must(curve->discount(nodes[i].date)), sorted.discount_factors[i]);
        }
    }
}

TEST(DiscountCurve, StartsAtExactlyOne) {
    auto maker = yearly_discount_factors({0.97});
    // Close enough to 1 to be accepted, and the curve then answers exactly 1. An excess of 2e-12
    // is already too much. NaN is tried as well because each ordered comparison with it is false,
    // so a check for a large difference alone would let it through.
    maker.discount_factors[0] = 1 + 5e-13;
    EXPECT_EQ(must(must(maker.build())->discount(today)), 1.0);
    for (const double first : {1 + 2e-12, std::nan("")}) {
        maker.discount_factors[0] = first;
        EXPECT_EQ(error_of(maker.build()), invalid("First discount factor needs to be 1.0"));
    }
    // The first factor is still NaN here, so the expected message shows that the sizes are checked
    // first.
    maker.discount_factors.pop_back();
    EXPECT_EQ(error_of(maker.build()), invalid("Dates and discount_factors need to have the same size"));
    EXPECT_FALSE(MakeDiscountTermStructure{}.build());
    // With the reference date as its only node a curve can be built, but it has no answer for a
    // later time.
    EXPECT_FALSE(must(yearly_discount_factors({}).build())->discount_at_time(1));
}

TEST(DiscountCurve, RefusesAValuationWhatItGivesABootstrap) {
    // Linear interpolation gives the factor 1 - 0.5t, which reaches 0 at two years. A valuation
    // must not receive that value even with extrapolation enabled.
    auto maker = yearly_discount_factors({0.5}, Interpolator::Linear);
    const SharedCurve extrapolating = must(maker.build());
    maker.enable_extrapolation = false;
    const SharedCurve bounded = must(maker.build());

    EXPECT_EQ(error_of(bounded->discount(yesterday)), invalid("Date needs to be greater than reference date"));
    EXPECT_EQ(error_of(bounded->discount_at_time(-1e-9)), invalid("Time must be non-negative"));
    EXPECT_EQ(bounded->discount_at_time(1.5).error().kind(), ErrorKind::Interpolation);
    EXPECT_EQ(error_of(extrapolating->discount_at_time(2)),
              invalid("Zero curve discount factor must be finite and positive"));

    // Calibration gets the raw line, outside the nodes, below zero and despite extrapolation being
    // disabled: 1 + 0.5 = 1.5 and 1 - 1.5 = -0.5.
    EXPECT_EQ(must(bounded->calibration_discount(-1)), 1.5);
    EXPECT_EQ(must(bounded->calibration_discount(3)), -0.5);
}

TEST(Curves, OfOneFlatRateGiveItsForwards) {
    const SharedCurve factors = must(yearly_discount_factors({std::exp(-0.05)}).build());
    const SharedCurve zero = must(yearly_zero_rates({0.05}).build());
    const SharedCurve half = must(yearly_zero_rates({0.025, 0.025}).build());
    // Three ways to the same 5% curve; in the composite the two rates of 2.5% add up because the
    // factors are multiplied.
    for (const SharedCurve& curve : {factors, zero, must(make_composite_curve(half, half))}) {
        const auto forward = [&](Compounding compounding) {
            return must(curve->forward_rate(sample_years_on(1), sample_years_on(3), compounding, Frequency::Annual));
        };
        EXPECT_NEAR(forward(Compounding::Continuous), 0.05, 1e-15);
        EXPECT_NEAR(forward(Compounding::Compounded), std::expm1(0.05), 1e-15);
        // From year 1 to year 3 the curve grows by exp(0.1), and the simple rate spreads that
        // growth over two years.
        EXPECT_NEAR(must(curve->forward_rate_at_times(1, 3)), std::expm1(0.1) / 2, 1e-15);
        // Equal times give the limit of the simple rate, here the continuous 0.05, with a wider
        // tolerance than the others.
        EXPECT_NEAR(must(curve->forward_rate_at_times(0.5, 0.5)), 0.05, 1e-7);
    }

    const auto forward = [](const SharedCurve& curve, Date start, Date end) {
        return curve->forward_rate(start, end, Compounding::Simple, Frequency::Annual);
    };
    // An empty period is where the kinds differ: a curve of discount factors answers 0, while a
    // zero curve refuses it.
    EXPECT_EQ(must(forward(factors, today, today)), 0.0);
    EXPECT_EQ(error_of(forward(factors, sample_years_on(1), today)), invalid("Positive time required"));
    EXPECT_EQ(error_of(forward(zero, today, today)), invalid("Forward end date must follow its start"));
    EXPECT_EQ(error_of(zero->forward_rate_at_times(2, 1)), invalid("Forward end time must not precede its start"));
}

TEST(ZeroCurve, InterpolatesItsRatesAndCompoundsThem) {
    auto maker = yearly_zero_rates({0.02, 0.04});
    // The rates are interpolated and not the factors: halfway between 0.02 and 0.04 lies 0.03.
    EXPECT_DOUBLE_EQ(must(must(maker.build())->discount_at_time(1.5)), std::exp(-0.03 * 1.5));
    maker.definition.compounding = Compounding::Simple;
    const std::vector<CurveNode> nodes = must(maker.build())->nodes().value();
    EXPECT_DOUBLE_EQ(nodes.at(0).discount_factor, 1 / 1.02);
    // Simple compounding over two years gives 1 + 0.04 x 2 = 1.08.
    EXPECT_DOUBLE_EQ(nodes.at(1).discount_factor, 1 / 1.08);
}

TEST(ZeroCurve, RefusesTimesThatItHasNoFactorFor) {
    // At two years the simple rate gives 1 - 0.6 x 2 = -0.2, for which there is no positive
    // factor.
    auto maker = yearly_zero_rates({0.02, -0.6});
    maker.definition.compounding = Compounding::Simple;
    maker.enable_extrapolation = false;
    const SharedCurve curve = must(maker.build());
    // The reference date answers 1 although it lies before the first pillar and extrapolation is
    // disabled.
    EXPECT_EQ(must(curve->discount(today)), 1.0);
    EXPECT_EQ(error_of(curve->discount(yesterday)), invalid("Zero curve time must be finite and non-negative"));
    // Times before the first pillar count as extrapolation just like times after the last. Unlike
    // a curve of discount factors, a zero curve refuses them to calibration too.
    for (const double time : {0.5, 2.5})
        EXPECT_EQ(error_of(curve->calibration_discount(time)),
                  "Interpolation error: Zero curve extrapolation is disabled");
    EXPECT_EQ(error_of(curve->discount_at_time(2)), invalid("Zero curve discount factor must be finite and positive"));
    // One pillar without a usable factor makes the whole list of nodes fail.
    EXPECT_FALSE(curve->nodes());
}

TEST(ZeroCurve, RefusesUnusablePillars) {
    // The last case uses 31 March and 1 April, which are different dates but can share a time
    // under a 30/360 count: with the 31 kept, 3 x 30 + 31 = 121 and 4 x 30 + 1 = 121.
    const Date march_30 = Date::from_ymd(2026, 3, 30);
    const struct {
        std::vector<Date> dates;
        std::vector<double> rates;
        std::string message;
    } cases[] = {
        {{}, {}, "Zero curve needs matching non-empty dates and rates"},
        {{today}, {0.01, 0.02}, "Zero curve needs matching non-empty dates and rates"},
        {{yesterday}, {0.01}, "Zero curve dates must increase strictly from the reference date"},
        {{today, today}, {0.01, 0.01}, "Zero curve dates must increase strictly from the reference date"},
        {{today}, {std::nan("")}, "Zero curve rates must be finite"},
        {{march_30.add_days(1), march_30.add_days(2)}, {0.01, 0.01}, "Zero curve pillar times must increase strictly"},
    };
    for (const auto& [dates, rates, message] : cases)
        EXPECT_EQ(error_of(MakeZeroRateTermStructure{today, dates, rates, {DayCounter::Thirty360}}.build()),
                  invalid(message));
}

TEST(CompositeCurve, IsTheProductOfItsParts) {
    const SharedCurve base = must(yearly_discount_factors({0.97, 0.93}, Interpolator::CubicSpline).build());
    const SharedCurve spread = must(yearly_zero_rates({0.01, 0.015}).build());
    const SharedCurve composite = must(make_composite_curve(base, spread));
    // Three years is past the last pillar of both parts, so the product must hold for extrapolated
    // factors too.
    for (const double years : {0.0, 0.4, 2.0, 3.0}) {
        const Date date = sample_years_on(years);
        EXPECT_EQ(must(composite->discount(date)), must(base->discount(date)) * must(spread->discount(date)));
    }
    // The failure of a part comes back with that part's own message.
    EXPECT_EQ(error_of(composite->discount(yesterday)), error_of(spread->discount(yesterday)));
}

TEST(CompositeCurve, RefusesMismatchedPartsAndRunawayNesting) {
    auto maker = yearly_zero_rates({0.01});
    Result<SharedCurve> curve = maker.build();
    maker.definition.day_counter = DayCounter::Actual360;
    EXPECT_EQ(error_of(make_composite_curve(*curve, must(maker.build()))),
              invalid("Composite curves require matching reference dates and day counters"));

    // Each pass combines the curve with itself and so doubles the number of parts: 256 after eight
    // passes, and the ninth is refused. The loop then stops with the error still in curve. The
    // bound on depth ends the loop even if no limit applied.
    for (int depth = 0; curve && depth < 20; ++depth)
        curve = make_composite_curve(*curve, *curve);
    EXPECT_EQ(error_of(curve), invalid("Composite curves can combine at most 256 curves"));
}

TEST(DiscountCurveElement, RebuildsACurveFromItsOwnReferenceDate) {
    const SharedCurve zero = must(yearly_zero_rates({0.02, 0.04}).build());
    const SharedCurve rebuilt = must(DiscountCurveElement{.curve = zero}.to_discount_curve(DayCounter::Actual360));
    EXPECT_EQ(rebuilt->reference_date(), today);
    EXPECT_EQ(rebuilt->day_counter(), DayCounter::Actual360);
    EXPECT_DOUBLE_EQ(must(rebuilt->discount(sample_years_on(1))), std::exp(-0.02));
    // Between years 1 and 2 the exponent grows from 0.02 to 0.08, and the rebuilt curve continues
    // with that same 0.06 for the third year.
    EXPECT_NEAR(must(rebuilt->discount(sample_years_on(3))), std::exp(-0.08 - 0.06), 1e-15);

    // A composite offers no nodes to rebuild from, even when both of its parts have them.
    const DiscountCurveElement composite{.curve = must(make_composite_curve(zero, zero))};
    EXPECT_EQ(error_of(composite.to_discount_curve(DayCounter::Actual360)), invalid("Curve has no nodes"));
}

}  // namespace
}  // namespace dravik
