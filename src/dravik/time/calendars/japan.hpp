/*
 * Declares the yes-or-no test for Japanese holidays on a date.
 */
#pragma once

#include "dravik/time/date.hpp"

namespace dravik::holidays {

bool is_japan_holiday(Date date);

}  // namespace dravik::holidays
