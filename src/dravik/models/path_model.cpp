/*
 * Turns three models into one form of step list and draws paths from it. What all paths share,
 * such as curve, volatility and drift corrections, is worked out once for each grid time, so the
 * drawing loop needs to know nothing of rates or volatilities. Each builder walks the times in
 * order and carries the previous one in `start`. The short-rate builders also read the curve one
 * day past each time.
 */
#include "dravik/models/path_model.hpp"

#include <algorithm>
#include <cmath>

#include "dravik/ad/number.hpp"
#include "dravik/math/random_stream.hpp"
#include "dravik/models/mean_reversion.hpp"

namespace dravik {
namespace {

Result<double> instantaneous_forward(const YieldTermStructure& curve, double time) {
    constexpr double one_day = 1.0 / 365.0;
    DRAVIK_TRY(const double today, curve.discount_at_time(time));
    DRAVIK_TRY(const double tomorrow, curve.discount_at_time(time + one_day));
    // Discounts of 1 and 0.9999 a day apart give 0.0365.
    return -ln(tomorrow / today) / one_day;
}

/// The variance that a state which reverts at the speed `alpha` gathers between two times.
double gathered_variance(const PiecewiseConstantVolatility& volatility, double alpha, double start, double end) {
    const std::span<const VolatilityStep> steps = volatility.steps();
    double variance = 0.0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The first volatility reaches back to `start` and the last goes on to `end`, whatever
        // their own times. With `alpha` 0, volatilities of 0.01 from 0 and 0.02 from 1 gather
        // 0.00005 + 0.0004 between 0.5 and 2.
        const double from = i == 0 ? start : std::max(start, steps[i].time);
        const double to = i + 1 == steps.size() ? end : std::min(end, steps[i + 1].time);
        if (to <= from) continue;
        const double sigma = steps[i].volatility;
        // What a piece adds then decays from the piece's end to the overall end.
        variance += sigma * sigma * unit_variance(alpha, to - from) * variance_retained(alpha, end - to);
    }
    return variance;
}

}  // namespace

Result<PathModel> hull_white_paths(double alpha, const PiecewiseConstantVolatility& sigma,
                                   const YieldTermStructure& curve, GridTimes times) {
    PathModel model;
    double start = 0.0;
    double variance = 0.0;
    // What the mean rate must exceed the forward rate by, for the mean discount along the paths to be the curve's.
    double convexity = 0.0;
    for (const double end : times) {
        const double length = end - start;
        const double step_variance = gathered_variance(sigma, 0.0, start, end);
        // A repeated time has no length, and dividing by it would put NaN into this and the later
        // steps.
        const double sigma_squared = length > 0.0 ? step_variance / length : 0.0;
        const double b = decayed_time(alpha, length);
        // Has to precede the update of `variance`, since it needs the variance at the step's
        // start. With `alpha` 0, sigma 0.01 and yearly steps it runs 0.00005, then 0.00005 +
        // 0.0001 + 0.00005 = 0.0002.
        convexity = exp(-alpha * length) * (convexity + variance * b) + 0.5 * sigma_squared * b * b;
        variance = variance * variance_retained(alpha, length) + sigma_squared * unit_variance(alpha, length);
        DRAVIK_TRY(const double forward, instantaneous_forward(curve, end));
        model.steps.push_back({1.0 - alpha * length, sqrt(step_variance), forward + convexity});
        start = end;
    }
    return model;
}

Result<PathModel> lgm_paths(double lambda, const PiecewiseConstantVolatility& sigma, const YieldTermStructure& curve,
                            GridTimes times) {
    // The state is H'(t) z(t), whose variance is H'(t)^2 zeta(t): unlike z and zeta, neither grows exponentially.
    PathModel model;
    double start = 0.0;
    for (const double end : times) {
        if (end <= start)
            return fail::invalid_value("LgmRateModel::generate: times must be positive and strictly increasing");
        const double persistence = exp(-lambda * (end - start));
        const double deviation = persistence * sigma.volatility_at(start) * sqrt(end - start);
        // The first factor is H(t) / H'(t), with H(0) = 0, and the second is H'(t)^2 zeta(t), so
        // the product is H(t) H'(t) zeta(t).
        const double convexity = decayed_time(-lambda, end) * gathered_variance(sigma, lambda, 0.0, end);
        DRAVIK_TRY(const double forward, instantaneous_forward(curve, end));
        model.steps.push_back({persistence, deviation, forward + convexity});
        start = end;
    }
    return model;
}

PathModel brownian_motion_paths(double spot, double drift, const PiecewiseConstantVolatility& volatility,
                                GridTimes times) {
    PathModel model{.spot = spot};
    double start = 0.0;
    double variance = 0.0;
    for (const double end : times) {
        const double step_variance = gathered_variance(volatility, 0.0, start, end);
        variance += step_variance;
        // Half the variance comes off so that the mean price grows at `drift` alone. At drift 0.05
        // and volatility 0.2 the entry for one year is 0.05 - 0.02 = 0.03.
        model.steps.push_back({1.0, sqrt(step_variance), drift * end - 0.5 * variance});
        start = end;
    }
    return model;
}

Result<Matrix> simulate_paths(const PathModel& model, std::size_t path_count, std::uint64_t seed) {
    Matrix paths(path_count, model.steps.size());
    RandomStream stream(seed);
    for (std::size_t row = 0; row < path_count; ++row) {
        const std::span<double> path = paths.row(row);
        // The row first holds its normal draws, and each is read just before the path's value
        // replaces it.
        stream.fill_standard_normal(path);
        double state = 0.0;
        for (std::size_t i = 0; i < path.size(); ++i) {
            const auto [persistence, deviation, mean] = model.steps[i];
            state = persistence * state + deviation * path[i];
            // The mean stays out of `state`; fed back, it would be counted again at the next step.
            path[i] = model.spot ? *model.spot * exp(state + mean) : state + mean;
            if (!std::isfinite(path[i]))
                return fail::invalid_value("Simulated path {} is not finite at step {}", row, i + 1);
        }
    }
    return paths;
}

}  // namespace dravik
