#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include "dravik/time/date.hpp"

namespace dravik {

/// From "2024-01-15".
Date iso_date(std::string_view text);

/// From "2024-01-15 04-15 2025-01-15": a date without a year has that of the date before it.
std::vector<Date> iso_dates(std::string_view text);

/// So that a failed expectation shows dates as dates.
std::ostream& operator<<(std::ostream& out, Date date);

}  // namespace dravik
