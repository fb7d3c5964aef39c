#pragma once

#include <cstdint>
#include <vector>

#include "dravik/time/calendars/calendar_id.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/date_range.hpp"

// The calendars' rules, looked up in bitsets for the years 1..9999 and evaluated day by day beyond. A stretch of some
// 45 years is tabulated when it is first asked about, by whichever thread asks.
namespace dravik {

bool is_business_day(CalendarId id, Date date);

std::int32_t count_business_days(CalendarId id, DateRange range);

/// Ascending.
std::vector<Date> list_business_days(CalendarId id, DateRange range);

}  // namespace dravik
