#include "dravik/models/model_configuration.hpp"

#include <cmath>

namespace dravik {
namespace {

Result<> validate_volatility(std::string_view name, double volatility) {
    if (std::isfinite(volatility) && volatility >= 0.0) return {};
    return fail::invalid_value("{} must be finite and non-negative, got {}", name, volatility);
}

}  // namespace

Result<> GaussianRateModelParameters::validate() const {
    return validate_volatility("Gaussian short-rate sigma", sigma);
}

Result<> LognormalModelParameters::validate() const {
    return validate_volatility("Lognormal volatility", volatility);
}

const ModelCalibrationConfiguration* calibration_of(const ModelConfiguration& model) {
    return std::visit(
        [](const auto& kind) { return std::get_if<ModelCalibrationConfiguration>(&kind.parameter_source); }, model);
}

}  // namespace dravik
