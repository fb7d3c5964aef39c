#pragma once

#include "dravik/time/date.hpp"

namespace dravik::holidays {

/// Listed for 2004..2050. Other years have only the holidays of fixed date, not the lunar ones.
bool is_south_korea_holiday(Date date);

/// The exchange closes on the year's last settlement day.
bool is_krx_closing_day(Date date);

}  // namespace dravik::holidays
