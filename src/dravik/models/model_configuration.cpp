/*
 * Checks the numbers of the model configurations and finds the calibration settings that a model
 * may carry. The functions on the whole variant pick out the kind of model it holds, and the speed
 * checks go on to that kind's own method.
 */
#include "dravik/models/model_configuration.hpp"

#include <cmath>

namespace dravik {
namespace {

Result<> validate_volatility(std::string_view name, double volatility) {
    // Infinity would pass the comparison alone, so finiteness is tested too. Zero is accepted.
    if (std::isfinite(volatility) && volatility >= 0.0) return {};
    return fail::invalid_value("{} must be finite and non-negative, got {}", name, volatility);
}

// A negative speed drives the rates away from the curve, exponentially in time. Zero is a model without reversion.
Result<> validate_speed(std::string_view name, double speed) {
    if (std::isfinite(speed) && speed >= 0.0) return {};
    return fail::invalid_value("{} must be finite and non-negative", name);
}

}  // namespace

Result<> GaussianRateModelParameters::validate() const {
    return validate_volatility("Gaussian short-rate sigma", sigma);
}

Result<> LognormalModelParameters::validate() const {
    return validate_volatility("Lognormal volatility", volatility);
}

Result<> HullWhiteConfiguration::validate_mean_reversion() const {
    return validate_speed("Hull-White alpha", alpha);
}

Result<> LgmConfiguration::validate_mean_reversion() const {
    return validate_speed("LGM lambda", lambda);
}

Result<> validate_mean_reversion(const ModelConfiguration& model) {
    if (const auto* hull_white = std::get_if<HullWhiteConfiguration>(&model))
        return hull_white->validate_mean_reversion();
    if (const auto* lgm = std::get_if<LgmConfiguration>(&model)) return lgm->validate_mean_reversion();
    // Reached by every kind not named above, so a new model with a speed needs its own branch.
    return {};
}

const ModelCalibrationConfiguration* calibration_of(const ModelConfiguration& model) {
    // The pointer leads into `model` and is valid only while that lives and keeps its
    // alternatives. Each kind of model must have a `parameter_source` for this to compile.
    return std::visit(
        [](const auto& kind) { return std::get_if<ModelCalibrationConfiguration>(&kind.parameter_source); }, model);
}

}  // namespace dravik
