#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/time/business_day_convention.hpp"
#include "dravik/time/calendar.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/date_generation_rule.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

/// The rows of a worksheet.
inline constexpr std::size_t max_schedule_dates = 1'048'576;

struct Schedule {
    /// Ascending and adjusted. There is only one when the two ends fall on the same day.
    std::vector<Date> dates;
    /// For each period between two dates, whether it is a full tenor.
    std::vector<bool> is_regular;
    /// As used: a schedule of one period by its settings has the rule `Zero` and the tenor 0Y.
    Period tenor;
    DateGenerationRule rule;
};

/// For a frequency: `DRAVIK_TRY(const Period tenor, tenor_of(frequency));`
struct MakeSchedule {
    Date effective_date;
    Date termination_date;
    /// Days are calendar days here. A length of 0 gives one period.
    Period tenor;
    Calendar calendar;
    /// For every date but the last.
    BusinessDayConvention convention = BusinessDayConvention::Unadjusted;
    BusinessDayConvention termination_date_convention = BusinessDayConvention::Unadjusted;
    DateGenerationRule rule = DateGenerationRule::Backward;
    /// When the date that the steps count from ends its month, so do the inner dates.
    bool end_of_month = false;
    /// The end of the first period and the start of the last. The empty date counts as none.
    std::optional<Date> first_date;
    std::optional<Date> next_to_last_date;

    /// Fails for settings that contradict each other, an effective date after the termination date, and more than
    /// `max_schedule_dates` dates.
    Result<Schedule> build() const;
};

}  // namespace dravik
