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

namespace detail {

/// `year_fraction` of the counters that it does not answer inline.
double other_year_fraction(DayCounter day_counter, Date start, Date end);

}  // namespace detail

/// Negative when the end precedes the start. Outside the years 1..9999, where no Brazilian holiday is known,
/// `Business252` counts every weekday.
inline double year_fraction(DayCounter day_counter, Date start, Date end) {
    // A curve turns every date that it is read at into a time, nearly always by one of these two.
    if (day_counter == DayCounter::Actual360) return end.days_since(start) / 360.0;
    if (day_counter == DayCounter::Actual365) return end.days_since(start) / 365.0;
    return detail::other_year_fraction(day_counter, start, end);
}

/// The same, but `Business252` fails outside those years.
Result<double> checked_year_fraction(DayCounter day_counter, Date start, Date end);

}  // namespace dravik
