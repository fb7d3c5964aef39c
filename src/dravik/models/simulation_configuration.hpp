#pragma once

#include <cstdint>

#include "dravik/indices/market_index.hpp"
#include "dravik/models/model_configuration.hpp"
#include "dravik/time/day_counter.hpp"
#include "dravik/time/frequency.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

/// How one index is simulated.
struct SimulationConfiguration {
    MarketIndex market_index;
    ModelConfiguration model;
    /// As the user gave it: neither 0 nor an absurd count has been refused yet.
    std::uint64_t n_paths = 1000;
    std::uint64_t seed = 42;
    /// From the reference date.
    Period horizon;
    /// Of the dates of the grid.
    Frequency frequency = Frequency::Monthly;
    DayCounter day_counter = DayCounter::Actual365;
};

}  // namespace dravik
