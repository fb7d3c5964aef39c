#pragma once

#include <string_view>

#include "dravik/core/result.hpp"
#include "dravik/time/date.hpp"

// IMM dates are the third Wednesdays, on which listed interest-rate futures settle.
namespace dravik {

Date third_wednesday(int year, int month);

/// In any month.
bool is_imm_date(Date date);

/// The first one strictly after the date. The main cycle is March, June, September and December.
Result<Date> next_imm_date(Date date, bool main_cycle);

/// The first one on or after the reference date that has this code: a month letter in either case and the last digit
/// of the year, as in "H5". Any other text fails.
Result<Date> imm_date_from_code(std::string_view code, Date reference_date);

}  // namespace dravik
