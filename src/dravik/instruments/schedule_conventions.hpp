#pragma once

#include <optional>

#include "dravik/core/result.hpp"
#include "dravik/time/business_day_convention.hpp"
#include "dravik/time/calendar.hpp"
#include "dravik/time/date_generation_rule.hpp"
#include "dravik/time/frequency.hpp"
#include "dravik/time/schedule.hpp"

namespace dravik {

/// How a maker turns tenors into dates and a term into periods. Unless the maker names other defaults, there are no
/// holidays and no date is adjusted.
struct ScheduleConventions {
    std::optional<Calendar> calendar;
    std::optional<BusinessDayConvention> business_day_convention;
    /// For the last date of a schedule.
    std::optional<BusinessDayConvention> termination_convention;
    std::optional<DateGenerationRule> date_generation_rule;
    bool end_of_month = false;

    /// These conventions with `convention` where none is set, and the last date adjusted like the others unless a
    /// termination convention is set.
    ScheduleConventions adjusting_by_default(BusinessDayConvention convention) const;

    Result<Date> advance(Date date, Period tenor) const;

    /// The settings of a schedule, to which stub dates can still be added. Fails for `OtherFrequency`.
    Result<MakeSchedule> between(Date start, Date end, Frequency frequency, DateGenerationRule default_rule) const;
};

}  // namespace dravik
