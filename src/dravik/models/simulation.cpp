/*
 * Runs one simulation from its configuration to a matrix of paths. The date grid comes first; then
 * the curve is restated in the configuration's day count, and its times on those dates become the
 * grid that the models work on. The builder is visited with the configured model, takes the
 * parameters as given or calibrates them to the market, and returns steps that the seed turns into
 * paths. A failure at one stage keeps the later ones from running.
 */
#include "dravik/models/simulation.hpp"

#include <cstddef>
#include <utility>
#include <variant>

#include "dravik/models/black_term_volatility.hpp"
#include "dravik/models/path_model.hpp"
#include "dravik/models/sigma_schedule.hpp"
#include "dravik/time/schedule.hpp"

namespace dravik {
namespace {

Result<std::vector<Date>> date_grid(const SimulationConfiguration& configuration, Date reference_date) {
    const auto unreachable = [&](const CoreError& cause) {
        return fail::invalid_value("Simulation for {} cannot reach its horizon {}: {}", configuration.market_index,
                                   configuration.horizon, cause.message());
    };
    const Result<Date> horizon = reference_date.advance(configuration.horizon);
    if (!horizon) return unreachable(horizon.error());
    DRAVIK_TRY(const Period step, tenor_of(configuration.frequency));
    Result<Schedule> schedule =
        MakeSchedule{.effective_date = reference_date, .termination_date = *horizon, .tenor = step}.build();
    // The horizon is blamed just when it lies after the reference date; otherwise the schedule's
    // own error goes out unwrapped.
    if (!schedule) return *horizon > reference_date ? unreachable(schedule.error()) : Failure<>(schedule.error());

    std::vector<Date> dates = std::move(schedule->dates);
    // The schedule starts at the reference date, which is time 0 of the paths and gets no column.
    std::erase_if(dates, [&](Date date) { return date <= reference_date; });
    if (dates.empty())
        return fail::invalid_value("Simulation for {} has an empty date grid", configuration.market_index);
    // Dividing avoids the overflow that multiplying by a huge `n_paths` could cause, and relies on
    // the check for an empty grid above. With 120 dates the limit is 1118481 paths.
    if (configuration.n_paths > max_simulated_values / dates.size())
        return fail::invalid_value("Simulation for {} has {} paths of {} dates, which is more than {} values",
                                   configuration.market_index, configuration.n_paths, dates.size(),
                                   max_simulated_values);
    return dates;
}

/// Turns each kind of model into its steps on one grid.
struct ModelBuilder {
    const MarketIndex& index;
    const SimulationMarket& market;
    /// The market's curve, measuring time as the grid does.
    const YieldTermStructure& curve;
    GridTimes times;
    std::optional<std::vector<HullWhiteCalibrationRow>>& diagnostics;

    Result<PathModel> operator()(const HullWhiteConfiguration& model) const {
        DRAVIK_CHECK(model.validate_mean_reversion());
        if (const auto* const fixed = std::get_if<GaussianRateModelParameters>(&model.parameter_source)) {
            DRAVIK_CHECK(fixed->validate());
            return hull_white_paths(model.alpha, PiecewiseConstantVolatility::constant(fixed->sigma), curve, times);
        }
        // The rows go to the simulation's result first and are read back for the schedule, so
        // those reported are those used.
        DRAVIK_TRY(diagnostics, calibrate(model.alpha, model.parameter_source));
        DRAVIK_TRY(const PiecewiseConstantVolatility sigma, sigma_schedule(model.alpha, *diagnostics));
        return hull_white_paths(model.alpha, sigma, curve, times);
    }

    Result<PathModel> operator()(const LgmConfiguration& model) const {
        DRAVIK_CHECK(model.validate_mean_reversion());
        if (const auto* const fixed = std::get_if<GaussianRateModelParameters>(&model.parameter_source)) {
            DRAVIK_CHECK(fixed->validate());
            return lgm_paths(model.lambda, PiecewiseConstantVolatility::constant(fixed->sigma), curve, times);
        }
        DRAVIK_TRY(const auto rows, calibrate(model.lambda, model.parameter_source));
        // Has to be asked separately, because `sigma_schedule` accepts a shared expiry and keeps
        // its last row, as it does for Hull-White.
        if (!has_distinct_expiries(rows))
            return fail::invalid_value("LgmRateModel: sigma schedule times must be strictly increasing");
        DRAVIK_TRY(const PiecewiseConstantVolatility sigma, sigma_schedule(model.lambda, rows));
        return lgm_paths(model.lambda, sigma, curve, times);
    }

    Result<PathModel> operator()(const BrownianMotionConfiguration& model) const {
        DRAVIK_TRY(const double spot, market.fixings.fixing(index, curve.reference_date()));
        DRAVIK_TRY(const double horizon_discount, curve.discount_at_time(times.back()));
        // The average rate to the last date, less dividends: a discount of 0.9 at 2 years and a
        // dividend rate of 0.01 give 0.0527 - 0.01 = 0.0427. One drift serves the whole grid, so
        // the mean price meets the curve's growth at the last date but not necessarily before it.
        const double drift = -ln(horizon_discount) / times.back() - model.dividend_rate.value_or(0.0);
        if (const auto* const fixed = std::get_if<LognormalModelParameters>(&model.parameter_source)) {
            DRAVIK_CHECK(fixed->validate());
            return brownian_motion_paths(spot, drift, PiecewiseConstantVolatility::constant(fixed->volatility), times);
        }
        DRAVIK_TRY(const SelectedBasket basket, basket_of(model.parameter_source));
        // Takes the curve's day count so that the volatility steps lie on the same time scale as
        // `times`.
        DRAVIK_TRY(const auto volatility, black_term_volatility_bootstrap(basket, curve.day_counter()));
        return brownian_motion_paths(spot, drift, volatility, times);
    }

    template <class Parameters>
    Result<SelectedBasket> basket_of(const ParameterSource<Parameters>& source) const {
        ensure(market.volatilities, "a calibrated model is handed its volatilities");
        // `std::get` throws unless the source holds a calibration, so callers rule out fixed
        // parameters first.
        const CalibrationBasket& filters = std::get<ModelCalibrationConfiguration>(source).calibration_basket;
        return select_calibration_basket(filters, *market.volatilities);
    }

    // Serves both short-rate models; LGM passes its `lambda` as `alpha`.
    Result<std::vector<HullWhiteCalibrationRow>> calibrate(
        double alpha, const ParameterSource<GaussianRateModelParameters>& source) const {
        DRAVIK_TRY(const SelectedBasket basket, basket_of(source));
        return calibrate_hull_white(alpha, curve, basket, market.quotes, market.quote_level);
    }
};

}  // namespace

Result<Simulation> setup_simulation(const SimulationConfiguration& configuration, const SimulationMarket& market) {
    Simulation simulation;
    DRAVIK_TRY(simulation.dates, date_grid(configuration, market.quotes.reference_date()));
    if (!market.curve) return fail::not_found("Discount curve not found for index {}", configuration.market_index);
    DRAVIK_TRY(const SharedCurve curve, market.curve->to_discount_curve(configuration.day_counter));
    std::vector<double> times;
    for (const Date date : simulation.dates)
        times.push_back(curve->time_of(date));
    // The first step starts at 0, so the steps add up to the last time: 12 dates ending at 1.0
    // average 0.0833.
    simulation.dt = times.back() / static_cast<double>(times.size());

    // Holds references to `times`, the curve and the simulation's rows, so it must not outlive
    // them.
    const ModelBuilder builder{configuration.market_index, market, *curve, times, simulation.calibration_rows};
    DRAVIK_TRY(const PathModel model, std::visit(builder, configuration.model));
    DRAVIK_TRY(simulation.paths, simulate_paths(model, configuration.n_paths, configuration.seed));
    return simulation;
}

}  // namespace dravik
