/*
 * Fills gaps in a set of schedule conventions and applies them, either to a single date or to the
 * settings of a whole schedule. Defaults have to be filled in first, because `advance` and
 * `between` read a missing convention as no adjustment.
 */
#include "dravik/instruments/schedule_conventions.hpp"

namespace dravik {

ScheduleConventions ScheduleConventions::adjusting_by_default(BusinessDayConvention convention) const {
    ScheduleConventions adjusting = *this;
    if (!business_day_convention) adjusting.business_day_convention = convention;
    // This reads the value that the line above may just have set, so the order matters. With only
    // Preceding given, the last date uses Preceding too, not the default passed in.
    if (!termination_convention) adjusting.termination_convention = adjusting.business_day_convention;
    return adjusting;
}

Result<Date> ScheduleConventions::advance(Date date, Period tenor) const {
    return calendar.value_or(Calendar())
        .advance(date, tenor, business_day_convention.value_or(BusinessDayConvention::Unadjusted), end_of_month);
}

Result<MakeSchedule> ScheduleConventions::between(Date start, Date end, Frequency frequency,
                                                  DateGenerationRule default_rule) const {
    DRAVIK_TRY(const Period tenor, tenor_of(frequency));
    return MakeSchedule{
        .effective_date = start,
        .termination_date = end,
        .tenor = tenor,
        .calendar = calendar.value_or(Calendar()),
        .convention = business_day_convention.value_or(BusinessDayConvention::Unadjusted),
        .termination_date_convention = termination_convention.value_or(BusinessDayConvention::Unadjusted),
        .rule = date_generation_rule.value_or(default_rule),
        .end_of_month = end_of_month,
    };
}

}  // namespace dravik
