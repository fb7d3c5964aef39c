/*
 * Describes the configuration records of curves, volatilities, simulations and pricers as lists of
 * named fields, from which the generic JSON code reads and writes them. Each description is picked
 * by its Type tag and ties a name in the text to a member of the record. The forms of indices,
 * quotes and times come from the included headers and serve the members of those types. The
 * functions hold no state and are constexpr, hence inline, so several sources may include them.
 */
#pragma once

#include "dravik/bootstrap/credit_curve_configuration.hpp"
#include "dravik/bootstrap/curve_configuration.hpp"
#include "dravik/bootstrap/volatility_configuration.hpp"
#include "dravik/core/description.hpp"
#include "dravik/formats/index_forms.hpp"
#include "dravik/formats/quote_forms.hpp"
#include "dravik/formats/time_forms.hpp"
#include "dravik/market/pricer_configuration.hpp"
#include "dravik/models/simulation_configuration.hpp"

// Models and pricing methods are described beside their records, because the messages of those layers quote them.
namespace dravik {

// clang-format off
constexpr auto describe(Type<CurveConfiguration>) {
    using Curve = CurveConfiguration;
    // The strings are the names used in the text and are independent of the members. Renaming a
    // member leaves stored texts readable, while changing a string changes the format.
    return strict_record("CurveConfiguration",
        field("market_index", &Curve::market_index),
        field("base_index", &Curve::base_index).omitted_when_empty(),
        field("spread_index", &Curve::spread_index).omitted_when_empty(),
        field("day_counter", &Curve::day_counter).defaulted(),
        field("interpolator", &Curve::interpolator).defaulted(),
        field("enable_extrapolation", &Curve::enable_extrapolation).defaulted(),
        field("quotes", &Curve::quotes).defaulted());
}

constexpr auto describe(Type<CreditCurveConfiguration>) {
    using Curve = CreditCurveConfiguration;
    // Unlike the curve record above, this one is lenient. The fields without a mark, from the
    // market index to the recovery, have no default declared here, so a configuration is expected
    // to state them.
    return lenient_record("CreditCurveConfiguration",
        field("market_index", &Curve::market_index),
        field("currency", &Curve::currency),
        field("discount_index", &Curve::discount_index),
        field("recovery", &Curve::recovery),
        field("day_counter", &Curve::day_counter).defaulted(),
        field("premium_frequency", &Curve::premium_frequency).defaulted(),
        field("interpolator", &Curve::interpolator).defaulted(),
        field("enable_extrapolation", &Curve::enable_extrapolation).defaulted(),
        field("quotes", &Curve::quotes).defaulted());
}

// Surfaces and cubes share this one list of fields and differ only in the record name passed in.
// The member pointers belong to VolatilityConfiguration, so a field added here enters both forms
// at once.
constexpr auto volatility_record(std::string_view name) {
    using Volatility = VolatilityConfiguration;
    // The quotes are not marked as defaulted here, although they are in both curve records.
    return strict_record(name,
        field("market_index", &Volatility::market_index),
        field("volatility_type", &Volatility::volatility_type).defaulted(),
        field("smile_type", &Volatility::smile_type).defaulted(),
        field("quotes", &Volatility::quotes),
        field("extrapolation_policy", &Volatility::extrapolation_policy).defaulted());
}

constexpr auto describe(Type<VolatilitySurfaceConfiguration>) {
    // Only the name is particular to surfaces; a field that cubes must not have cannot go into the
    // shared list.
    return volatility_record("VolatilitySurfaceConfiguration");
}

constexpr auto describe(Type<VolatilityCubeConfiguration>) {
    return volatility_record("VolatilityCubeConfiguration");
}

constexpr auto describe(Type<SimulationConfiguration>) {
    using Simulation = SimulationConfiguration;
    // The number of paths carries a second mark, a_count, which the seed does not.
    return lenient_record("SimulationConfiguration",
        field("market_index", &Simulation::market_index),
        field("model", &Simulation::model),
        field("n_paths", &Simulation::n_paths).defaulted().a_count(),
        field("seed", &Simulation::seed).defaulted(),
        field("horizon", &Simulation::horizon),
        field("frequency", &Simulation::frequency).defaulted(),
        field("day_counter", &Simulation::day_counter).defaulted());
}

constexpr auto describe(Type<PricingModelConfiguration>) {
    return strict_record("PricingModelConfiguration",
        field("market_index", &PricingModelConfiguration::market_index),
        field("model", &PricingModelConfiguration::model));
}

constexpr auto describe(Type<PricerConfiguration>) {
    // The list of models is the only field here marked as defaulted; the instrument type and the
    // pricer are not.
    return strict_record("PricerConfiguration",
        field("instrument_type", &PricerConfiguration::instrument_type),
        field("pricer", &PricerConfiguration::pricer),
        field("models", &PricerConfiguration::models).defaulted());
}
// clang-format on

}  // namespace dravik
