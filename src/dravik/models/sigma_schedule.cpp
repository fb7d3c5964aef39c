/*
 * Joins separately fitted constant sigmas into one sigma that steps at each expiry. Each fit is
 * turned into the variance it implies at its own expiry, and the sigma between two expiries is the
 * one that gathers the difference. The schedule uses plain numbers, while the variance at a single
 * time takes the same route in `Real`, so that it carries its sensitivities to the quoted
 * volatilities.
 */
#include "dravik/models/sigma_schedule.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "dravik/models/mean_reversion.hpp"

namespace dravik {
namespace {

/// The short rate's variance at one time.
template <Number N>
struct VariancePoint {
    double time = 0.0;
    N variance = 0.0;
};

template <Number N>
VariancePoint<N> under_constant_sigma(double alpha, const N& sigma, double time) {
    return {time, sigma * sigma * unit_variance(alpha, time)};
}

/// The part of the later variance that is not left over from the earlier.
template <Number N>
N forward_variance(double alpha, const VariancePoint<N>& start, const VariancePoint<N>& end) {
    return end.variance - start.variance * variance_retained(alpha, end.time - start.time);
}

Result<VariancePoint<Real>> fitted_variance(double alpha, const HullWhiteCalibrationRow& row,
                                            const VolatilityView& volatilities) {
    DRAVIK_TRY(const Real quoted, volatilities.volatility_at_strike(row.term, row.effective_strike, row.forward_rate));
    // The value is the fitted sigma as it stands; the quote contributes just its link, scaled by
    // the slope from the fit.
    const Real sigma = Real::from_partials(row.calibrated_sigma, {{quoted, row.sigma_per_volatility}});
    return under_constant_sigma(alpha, sigma, row.t);
}

}  // namespace

bool has_distinct_expiries(CalibrationRows rows) {
    // Comparing neighbours is enough because the rows are in order of expiry.
    return std::ranges::adjacent_find(rows, {}, &HullWhiteCalibrationRow::t) == rows.end();
}

Result<PiecewiseConstantVolatility> sigma_schedule(double alpha, CalibrationRows rows) {
    std::vector<VolatilityStep> steps;
    VariancePoint<double> start;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + 1 < rows.size() && rows[i + 1].t == rows[i].t) continue;
        const VariancePoint<double> end = under_constant_sigma(alpha, rows[i].calibrated_sigma, rows[i].t);
        const double variance = forward_variance(alpha, start, end);
        // Written this way round to refuse NaN too.
        if (!(variance >= 0.0))
            return fail::invalid_value("Negative forward variance {} on ({}, {}]", variance, start.time, end.time);
        // With `alpha` 0, fits of 0.01 at 1 year and 0.02 at 2 have variances 0.0001 and 0.0008,
        // so the second step's sigma is the root of 0.0007, about 0.0265.
        steps.push_back({start.time, sqrt(variance / unit_variance(alpha, end.time - start.time))});
        start = end;
    }
    return PiecewiseConstantVolatility::make(std::move(steps));
}

Result<Real> calibrated_variance(double alpha, CalibrationRows rows, const VolatilityView& volatilities, double time) {
    if (!has_distinct_expiries(rows))
        return fail::invalid_value(
            "Calibrated Hull-White sigma schedule must be nonempty and strictly ordered; select one tenor per expiry");
    // Built for its failures alone, which cover all the rows and not just the two used below.
    DRAVIK_CHECK(sigma_schedule(alpha, rows));

    // Only the two members about that time matter. Beyond the last, its step goes on.
    const auto next = std::ranges::lower_bound(rows.begin(), rows.end() - 1, time, {}, &HullWhiteCalibrationRow::t);
    VariancePoint<Real> start;
    if (next != rows.begin()) {
        DRAVIK_TRY(start, fitted_variance(alpha, next[-1], volatilities));
    }
    DRAVIK_TRY(const VariancePoint<Real> end, fitted_variance(alpha, *next, volatilities));
    const Real sigma_squared = forward_variance(alpha, start, end) / unit_variance(alpha, end.time - start.time);
    const double elapsed = time - start.time;
    // At an expiry this gives back that member's own fitted variance.
    return start.variance * variance_retained(alpha, elapsed) + sigma_squared * unit_variance(alpha, elapsed);
}

}  // namespace dravik
