#include "dravik/instruments/cashflows/overnight_schedule.hpp"

#include <cstdint>
#include <span>
#include <utility>

#include "dravik/core/fault.hpp"
#include "dravik/indices/rate_index.hpp"
#include "dravik/time/calendar.hpp"
#include "dravik/time/schedule.hpp"

namespace dravik {
namespace {

Result<Calendar> fixing_calendar_of(const IndexedCoupon& coupon) {
    DRAVIK_TRY(const RateIndex index, coupon.market_index.rate_index());
    return index.fixing_calendar();
}

/// The business days that span the accrual period, each moved back by the lookback.
Result<std::vector<Date>> spanning_business_days(const IndexedCoupon& coupon, std::int32_t lookback_days) {
    using enum BusinessDayConvention;
    DRAVIK_TRY(const Calendar calendar, fixing_calendar_of(coupon));
    DRAVIK_TRY(Date first, calendar.adjust(coupon.accrual_start, Preceding));
    DRAVIK_TRY(Date last, calendar.adjust(coupon.accrual_end, Following));
    DRAVIK_TRY(first, calendar.advance(first, days(-lookback_days), Unadjusted));
    DRAVIK_TRY(last, calendar.advance(last, days(-lookback_days), Unadjusted));
    return calendar.business_days(first, last);
}

}  // namespace

Result<OvernightSchedule> overnight_observations(const IndexedCoupon& coupon,
                                                 const OvernightCouponConventions& conventions) {
    const bool too_long = std::cmp_greater(coupon.accrual_end.days_since(coupon.accrual_start), max_schedule_dates);
    if (too_long || conventions.lookback_days < 0)
        return fail::invalid_value("Invalid overnight accrual period or lookback");

    DRAVIK_TRY(const std::vector<Date> accrued, spanning_business_days(coupon, 0));
    DRAVIK_TRY(const std::vector<Date> observed,
               conventions.lookback_days == 0 ? accrued : spanning_business_days(coupon, conventions.lookback_days));
    ensure(accrued.size() == observed.size(), "a lookback keeps the number of business days");
    if (accrued.empty() || conventions.lockout_days >= accrued.size() - 1)
        return fail::invalid_value("Overnight lockout must be shorter than the coupon");

    const auto weight = [&](std::size_t i) {
        if (conventions.observation_shift) return year_fraction(coupon.day_counter, observed[i], observed[i + 1]);
        return year_fraction(coupon.day_counter, std::max(accrued[i], coupon.accrual_start),
                             std::min(accrued[i + 1], coupon.accrual_end));
    };
    std::vector<OvernightObservation> observations(accrued.size() - 1);
    for (std::size_t i = 0; i < observations.size(); ++i)
        observations[i] = {observed[i], observed[i + 1], weight(i)};
    const std::size_t observed_count = observations.size() - conventions.lockout_days;
    return OvernightSchedule{std::move(observations), observed_count};
}

Result<std::vector<Date>> past_overnight_fixing_dates(const IndexedCoupon& coupon,
                                                      const OvernightCouponConventions& conventions,
                                                      Date evaluation_date) {
    std::vector<Date> dates;
    if (conventions.lookback_days == 0) {
        DRAVIK_TRY(const Calendar calendar, fixing_calendar_of(coupon));
        DRAVIK_TRY(const Date first, calendar.adjust(coupon.accrual_start, BusinessDayConvention::Preceding));
        if (first > evaluation_date) return dates;
    }
    DRAVIK_TRY(const OvernightSchedule schedule, overnight_observations(coupon, conventions));
    for (const OvernightObservation& day : std::span(schedule.observations).first(schedule.observed_count))
        if (day.observation_date < evaluation_date) dates.push_back(day.observation_date);
    return dates;
}

}  // namespace dravik
