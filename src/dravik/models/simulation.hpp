#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dravik/math/matrix.hpp"
#include "dravik/models/hull_white_calibration.hpp"
#include "dravik/models/simulation_configuration.hpp"
#include "dravik/termstructures/elements.hpp"
#include "dravik/termstructures/fixing_store.hpp"

namespace dravik {

/// A gigabyte of them.
inline constexpr std::uint64_t max_simulated_values = std::uint64_t{1} << 27;

struct Simulation {
    /// All after the reference date. Never empty.
    std::vector<Date> dates;
    /// The average step, in years.
    double dt = 0.0;
    /// A row for each path and a column for each date: short rates, or for Brownian motion the index's levels.
    Matrix paths;
    /// Only of a calibrated Hull-White model.
    std::optional<std::vector<HullWhiteCalibrationRow>> calibration_rows;
};

/// What a simulation reads of its market.
struct SimulationMarket {
    /// Of the simulated index. Null when it has none, which is refused only after the grid.
    const DiscountCurveElement* curve;
    /// The surface or cube that a calibrated model names. Null for any other.
    const VolatilitySource* volatilities;
    const StoredQuotes& quotes;
    QuoteLevel quote_level;
    const FixingStore& fixings;
};

/// The same configuration and market always give the same paths.
Result<Simulation> setup_simulation(const SimulationConfiguration& configuration, const SimulationMarket& market);

}  // namespace dravik
