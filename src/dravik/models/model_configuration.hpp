#pragma once

#include <optional>
#include <variant>

#include "dravik/core/description.hpp"
#include "dravik/core/result.hpp"
#include "dravik/models/calibration_configuration.hpp"

namespace dravik {

struct GaussianRateModelParameters {
    /// The normal volatility of the short rate.
    double sigma = 0.0;

    /// Finite and not negative.
    Result<> validate() const;
};

constexpr auto describe(Type<GaussianRateModelParameters>) {
    return strict_record("GaussianRateModelParameters", field("sigma", &GaussianRateModelParameters::sigma));
}

struct LognormalModelParameters {
    double volatility = 0.0;

    /// Finite and not negative.
    Result<> validate() const;
};

constexpr auto describe(Type<LognormalModelParameters>) {
    return strict_record("LognormalModelParameters", field("volatility", &LognormalModelParameters::volatility));
}

template <class Parameters>
using ParameterSource = std::variant<Parameters, ModelCalibrationConfiguration>;

template <class Parameters>
constexpr auto describe(Type<ParameterSource<Parameters>>) {
    return tagged_union("ParameterSource", with_value("Fixed"), with_value("Calibrated"));
}

struct HullWhiteConfiguration {
    /// The speed of mean reversion.
    double alpha = 0.0;
    ParameterSource<GaussianRateModelParameters> parameter_source;

    /// Finite and not negative. The swaption pricer asks for more.
    Result<> validate_mean_reversion() const;
};

struct BrownianMotionConfiguration {
    ParameterSource<LognormalModelParameters> parameter_source;
    /// Continuously compounded; absent counts as 0.
    std::optional<double> dividend_rate;
};

struct LgmConfiguration {
    /// The speed of mean reversion.
    double lambda = 0.0;
    ParameterSource<GaussianRateModelParameters> parameter_source;

    /// Finite and not negative.
    Result<> validate_mean_reversion() const;
};

/// The model of a simulation or a pricer. Its numbers are unchecked until a model is built from it.
using ModelConfiguration = std::variant<HullWhiteConfiguration, BrownianMotionConfiguration, LgmConfiguration>;

/// Null when the model's parameters are fixed.
const ModelCalibrationConfiguration* calibration_of(const ModelConfiguration& model);

/// A rate model's speed of mean reversion is finite and not negative; a Brownian motion has none.
Result<> validate_mean_reversion(const ModelConfiguration& model);

constexpr auto describe(Type<ModelConfiguration>) {
    return tagged_union(
        "ModelConfiguration",
        with_fields("HullWhite", field("alpha", &HullWhiteConfiguration::alpha),
                    field("parameter_source", &HullWhiteConfiguration::parameter_source)),
        with_fields("BrownianMotion", field("parameter_source", &BrownianMotionConfiguration::parameter_source),
                    field("dividend_rate", &BrownianMotionConfiguration::dividend_rate)),
        with_fields("Lgm", field("lambda", &LgmConfiguration::lambda),
                    field("parameter_source", &LgmConfiguration::parameter_source)));
}

}  // namespace dravik
