#pragma once

#include "dravik/time/date.hpp"

// China's holidays are announced year by year. They are listed for 2004..2026; other years have only 1 January.
namespace dravik::holidays {

bool is_china_exchange_holiday(Date date);
bool is_china_interbank_holiday(Date date);

/// The interbank market opens on these days, and the exchange does not.
bool is_china_working_weekend(Date date);

}  // namespace dravik::holidays
