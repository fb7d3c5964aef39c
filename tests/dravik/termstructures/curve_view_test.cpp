/*
 * Checks that a CurveView answers as its curve does and that a recorded valuation yields the right
 * sensitivities to the quotes behind it. The curves are built from plain quotes by helpers, so the
 * same quotes can be bumped, the curve rebuilt and the derivative compared. The last test makes
 * the same comparison for the weights that a curve reports during calibration.
 */
#include "dravik/termstructures/curve_view.hpp"

#include <gtest/gtest.h>

#include "dravik/termstructures/composite_curve.hpp"
#include "dravik/termstructures/discount_term_structure.hpp"
#include "tests/dravik/ad/derivative_checks.hpp"
#include "tests/dravik/termstructures/sample_curves.hpp"
#include "tests/dravik/termstructures/swept_sensitivities.hpp"

namespace dravik {
namespace {

using Doubles = std::vector<double>;

/// From three one-year forward rates, so that each factor depends on all the quotes before it.
SharedCurve curve_of_forwards(const Doubles& rates, Interpolator interpolator) {
    Doubles factors;
    SparseMatrix jacobian(3);
    for (std::size_t i = 0; i < 3; ++i) {
        // Each factor divides the one before it: rates of 0.03 and 0.04 give 1 / 1.03 = 0.9709 and
        // then 0.9709 / 1.04 = 0.9335.
        factors.push_back((i == 0 ? 1.0 : factors.back()) / (1 + rates[i]));
        jacobian.add_row();
        // The derivative of factor i by rate j, for j up to i. Later rates do not enter the
        // factor, so their entries are left out of the sparse row.
        for (std::size_t j = 0; j <= i; ++j)
            jacobian.add_to_last_row(j, -factors[i] / (1 + rates[j]));
    }
    auto maker = yearly_discount_factors(factors, interpolator);
    // With this matrix the sensitivities are reported against the three forward rates instead of
    // the discount factors.
    maker.pillars = {{"0x1", "1x2", "2x3"}, std::make_shared<const NodeSensitivities>(std::move(jacobian))};
    return must(maker.build());
}

/// (forwards x three zero rates) x one zero rate
SharedCurve nested_curve(const Doubles& quotes, Interpolator interpolator) {
    // Quotes 0 to 2 are the forwards, 3 to 5 these zero rates and 6 the outer zero rate. The
    // labels in the test follow the same order.
    auto zero = yearly_zero_rates({quotes[3], quotes[4], quotes[5]}, interpolator);
    zero.definition.compounding = Compounding::Compounded;
    const SharedCurve inner = must(make_composite_curve(curve_of_forwards(quotes, interpolator), must(zero.build())));
    return must(make_composite_curve(inner, must(yearly_zero_rates({quotes[6]}).build())));
}

Real value_on(const CurveView& view) {
    Real value = must(view.forward_rate(sample_years_on(0.6), sample_years_on(2.4), Compounding::Simple, {}));
    // The dates cover the reference date, pillars, points between them and, with 3.6, one past the
    // last pillar. Unequal weights keep an error at one date from being hidden by another.
    for (const double years : {0.0, 0.2, 1.0, 1.8, 3.0, 3.6})
        value += (1 + years) * must(view.discount(sample_years_on(years)));
    // The product makes the value nonlinear in the discount factors, so the derivatives depend on
    // the values read and not just on the weights.
    return value * must(view.discount_at_time(2.5));
}

TEST(CurveView, GivesTheSensitivitiesOfBumpedAndRebuiltCurves) {
    const Doubles quotes{0.03, 0.04, 0.035, 0.01, 0.012, 0.011, 0.002};
    // "zero 1Y" appears twice because two of the parts have such a pillar. They stay separate
    // entries and are not merged by label.
    const std::string labels[] = {"0x1", "1x2", "2x3", "zero 1Y", "zero 2Y", "zero 3Y", "zero 1Y"};
    for (const Interpolator interpolator : enum_values<Interpolator>) {
        // Rebuilds everything from the bumped quotes, so it also tests the matrix written by hand
        // above.
        const auto rebuilt_value = [&](const Doubles& bumped) {
            return value_of(value_on(CurveView(*nested_curve(bumped, interpolator))));
        };
        const auto sensitivities = swept_sensitivities<CurveView>(*nested_curve(quotes, interpolator), value_on);
        ASSERT_EQ(sensitivities.size(), quotes.size());
        for (std::size_t i = 0; i < quotes.size(); ++i) {
            EXPECT_EQ(sensitivities[i].label, labels[i]);
            EXPECT_NEAR(sensitivities[i].value, bumped_derivative(rebuilt_value, quotes, i, 1e-5), 1e-8)
                << to_string(interpolator) << " " << i;
        }
    }
}

TEST(CurveView, MadeOutsideARecordingReportsNoFalseZeros) {
    const SharedCurve curve = must(yearly_zero_rates({0.03}).build());
    // The view must be made before the recording starts, as that order is what the test is about.
    // Its nodes are then not on the tape, and asking for sensitivities has to fail instead of
    // giving zeros.
    const CurveView view(*curve);
    Recording recording;
    must(recording.backward(must(view.discount_at_time(1))));
    std::vector<Sensitivity> sensitivities;
    EXPECT_EQ(error_of(view.append_sensitivities(recording, sensitivities)), "Node not indexed in tape");
}

// An unrecorded view answers again the factors it has just read; a repeat must never answer another date's, nor a
// failure a number.
TEST(CurveView, AnswersRepeatedDatesAsTheCurveDoes) {
    const SharedCurve curves[] = {must(yearly_discount_factors({0.97, 0.93, 0.9}).build()),
                                  must(yearly_zero_rates({0.03, 0.035, 0.04}).build())};
    for (const SharedCurve& curve : curves) {
        const CurveView view(*curve);
        // The order matters: it has immediate repeats, returns to earlier dates, a failing date
        // before the reference date, good dates right after a failure, and that failure twice in a
        // row.
        for (const double years : {1.0, 2.0, 2.0, 1.0, 2.5, 1.0, 2.5, 2.5, 0.0, -0.5, 3.0, -0.5, -0.5, 0.0}) {
            const Date date = sample_years_on(years);
            const Result<double> expected = curve->discount(date);
            const Result<Real> answered = view.discount(date);
            ASSERT_EQ(answered.has_value(), expected.has_value()) << years;
            if (expected) {
                EXPECT_EQ(value_of(*answered), *expected) << years;
            }
        }
    }
}

TEST(CurveWeights, OfATrialCurveLeadToItsUnknownFactors) {
    const Doubles factors{0.97, 0.93, 0.9};
    const auto trial = [](const Doubles& at) {
        return must(yearly_discount_factors(at, Interpolator::CubicSpline).build());
    };
    const SharedCurve curve = trial(factors);
    std::vector<Weight> weights;
    must(curve->calibration_discount(1.4, &weights));
    Doubles by_coefficient(curve->coefficient_count());
    // Summed and not assigned, so an index that occurs more than once keeps all its contributions.
    for (const auto [index, derivative] : weights)
        by_coefficient.at(index) += derivative;
    Doubles by_pillar(factors.size());
    // Carries the derivatives from the interpolator's coefficients on to the discount factors,
    // which are what the bump below changes.
    curve->to_pillar_derivatives(by_coefficient, by_pillar);

    const auto factor = [&](const Doubles& at) { return must(trial(at)->calibration_discount(1.4)); };
    for (std::size_t i = 0; i < factors.size(); ++i)
        EXPECT_NEAR(by_pillar[i], bumped_derivative(factor, factors, i), 1e-10);
}

}  // namespace
}  // namespace dravik
