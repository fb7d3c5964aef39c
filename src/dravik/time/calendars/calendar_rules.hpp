#pragma once

#include "dravik/time/calendars/calendar_id.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/date_range.hpp"

namespace dravik {

/// The dates for which a calendar that keeps Easter is taken to know it.
inline constexpr DateRange easter_dates{Date::from_ymd(1, 1, 1), Date::from_ymd(9999, 12, 31)};

bool is_limited_to_easter_dates(CalendarId id);

/// Other than weekends.
constexpr bool has_holidays(CalendarId id) {
    return id != CalendarId::NullCalendar && id != CalendarId::WeekendsOnly;
}

/// Evaluates the holiday rules, for any date. The business-day tables give the same answer sooner.
bool is_business_day_by_rule(CalendarId id, Date date);

}  // namespace dravik
