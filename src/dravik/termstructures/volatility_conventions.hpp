#pragma once

#include <cstdint>

#include "dravik/core/enum_names.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

/// The coordinate of a volatility grid's strike axis.
enum class SmileType : std::uint8_t { Strike, Delta, LogMoneyness };

constexpr auto names_of(SmileType) {
    return names("Strike", "Delta", "LogMoneyness");
}

/// What a volatility grid answers outside its nodes.
enum class ExtrapolationPolicy : std::uint8_t { Reject, Flat };

constexpr auto names_of(ExtrapolationPolicy) {
    return names("Reject", "Flat");
}

/// An expiry or tenor as a coordinate of a volatility grid: a year is 365 days, 52 weeks or 12 months.
constexpr double grid_years(Period period) {
    switch (period.units) {
        case TimeUnit::Days: return period.length / 365.0;
        case TimeUnit::Weeks: return period.length / 52.0;
        case TimeUnit::Months: return period.length / 12.0;
        default: return period.length;
    }
}

}  // namespace dravik
