/*
 * Reads a shared curve as `Real`s and, after the backward sweep, turns the derivatives by
 * coefficient into labelled sensitivities by pillar.
 */
#include "dravik/termstructures/curve_view.hpp"

#include "dravik/termstructures/forward_rate.hpp"

namespace dravik {

Result<Real> CurveView::discount_at_time(double time) const {
    // The curve computes the plain factor and fills in its weights, from which `evaluate` forms
    // the `Real`.
    return coefficients_.evaluate(
        [&](std::vector<Weight>* weights) { return curve_->discount_at_time(time, weights); });
}

Result<Real> CurveView::forward_rate(Date start, Date end, Compounding compounding, Frequency frequency) const {
    return forward_rate_from(*this, *curve_, start, end, compounding, frequency);
}

Result<> CurveView::append_sensitivities(const Recording& recording, std::vector<Sensitivity>& sensitivities) const {
    // Fetched first, so a failure here leaves `sensitivities` untouched.
    DRAVIK_TRY(std::vector<double> by_coefficient, coefficients_.derivatives(recording));
    std::vector<double> by_pillar(curve_->pillar_count());
    curve_->to_pillar_derivatives(by_coefficient, by_pillar);
    append_labelled(sensitivities, curve_->pillar_labels(), by_pillar);
    return {};
}

}  // namespace dravik
