#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dravik/time/calendars/calendar_id.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/date_range.hpp"

// The calendars' rules, looked up in bitsets for the years 1..9999 and evaluated day by day beyond. A stretch of some
// 45 years is tabulated when it is first asked about, by whichever thread asks.
namespace dravik {

bool is_business_day(CalendarId id, Date date);

std::int32_t count_business_days(CalendarId id, DateRange range);

/// The first business day from the date on, in steps of `step` days, +1 or -1, when the date and that day both lie
/// in the tabled years. Empty otherwise.
std::optional<Date> roll_in_tabled_years(CalendarId id, Date date, int step);

/// Ascending.
std::vector<Date> list_business_days(CalendarId id, DateRange range);

}  // namespace dravik
