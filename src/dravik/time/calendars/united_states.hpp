#pragma once

#include "dravik/time/date.hpp"

namespace dravik::holidays {

/// One bit each, so that a holiday can name the markets that keep it.
enum UnitedStatesMarket : unsigned {
    Settlement = 1U << 0,
    LiborImpact = 1U << 1,
    Nyse = 1U << 2,
    /// Government bonds and their repos, on which SOFR is fixed.
    Bonds = 1U << 3,
    Nerc = 1U << 4,
    FederalReserve = 1U << 5,
};

bool is_united_states_holiday(Date date, UnitedStatesMarket market);

}  // namespace dravik::holidays
