#pragma once

#include <cstdint>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"
#include "dravik/time/date.hpp"

namespace dravik {

enum class DayCounter : std::uint8_t {
    Actual360,
    Actual365,
    /// Bond basis.
    Thirty360,
    Thirty360US,
    /// ISDA: each calendar year over its own length.
    ActualActual,
    /// Brazilian settlement days, the start counted and the end not.
    Business252,
};

constexpr auto names_of(DayCounter) {
    return names("Actual360", "Actual365", "Thirty360", "Thirty360US", "ActualActual", "Business252");
}

/// By name, ignoring case.
Result<DayCounter> parse_day_counter(std::string_view text);

/// Negative when the end precedes the start. Outside the years 1..9999, where no Brazilian holiday is known,
/// `Business252` counts every weekday.
double year_fraction(DayCounter day_counter, Date start, Date end);

/// The same, but `Business252` fails outside those years.
Result<double> checked_year_fraction(DayCounter day_counter, Date start, Date end);

}  // namespace dravik
