#include "dravik/instruments/cashflows/overnight_schedule.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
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

/// The business days that span the accrual period, each moved back by the lookback. When `until` falls after the first
/// of them, those after the first on or after it are left out.
Result<std::vector<Date>> spanning_business_days(const IndexedCoupon& coupon, std::int32_t lookback_days,
                                                 std::optional<Date> until) {
    using enum BusinessDayConvention;
    DRAVIK_TRY(const Calendar calendar, fixing_calendar_of(coupon));
    DRAVIK_TRY(Date first, calendar.adjust(coupon.accrual_start, Preceding));
    DRAVIK_TRY(Date last, calendar.adjust(coupon.accrual_end, Following));
    DRAVIK_TRY(first, calendar.advance(first, days(-lookback_days), Unadjusted));
    DRAVIK_TRY(last, calendar.advance(last, days(-lookback_days), Unadjusted));
    // Both ends are business days, so a shorter list still holds two of them when the whole list does.
    if (until && first < *until && *until < last) {
        DRAVIK_TRY(last, calendar.adjust(*until, Following));
    }
    return calendar.business_days(first, last);
}

/// Each ends with the day to which the last rate runs.
struct SpannedDays {
    std::vector<Date> accrued;
    std::vector<Date> observed;
};

/// Shortened by `until` as `spanning_business_days` is, where there is no lookback.
Result<SpannedDays> spanned_days(const IndexedCoupon& coupon, const OvernightCouponConventions& conventions,
                                 std::optional<Date> until) {
    const bool too_long = std::cmp_greater(coupon.accrual_end.days_since(coupon.accrual_start), max_schedule_dates);
    if (too_long || conventions.lookback_days < 0)
        return fail::invalid_value("Invalid overnight accrual period or lookback");

    // A lookback would shorten the two lists at different days.
    const std::optional<Date> bound = conventions.lookback_days == 0 ? until : std::nullopt;
    DRAVIK_TRY(std::vector<Date> accrued, spanning_business_days(coupon, 0, bound));
    DRAVIK_TRY(std::vector<Date> observed,
               conventions.lookback_days == 0
                   ? accrued
                   : spanning_business_days(coupon, conventions.lookback_days, std::nullopt));
    ensure(accrued.size() == observed.size(), "a lookback keeps the number of business days");
    if (accrued.empty() || conventions.lockout_days >= accrued.size() - 1)
        return fail::invalid_value("Overnight lockout must be shorter than the coupon");
    return SpannedDays{std::move(accrued), std::move(observed)};
}

Result<OvernightSchedule> observations_of(const IndexedCoupon& coupon, const OvernightCouponConventions& conventions,
                                          std::optional<Date> until) {
    DRAVIK_TRY(const SpannedDays spanned, spanned_days(coupon, conventions, until));
    const std::vector<Date>& accrued = spanned.accrued;
    const std::vector<Date>& observed = spanned.observed;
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

}  // namespace

Result<OvernightSchedule> overnight_observations(const IndexedCoupon& coupon,
                                                 const OvernightCouponConventions& conventions) {
    return observations_of(coupon, conventions, std::nullopt);
}

Result<OvernightSchedule> overnight_observations_before(const IndexedCoupon& coupon, Date until) {
    return observations_of(coupon, {}, until);
}

Result<std::vector<Date>> past_overnight_fixing_dates(const IndexedCoupon& coupon,
                                                      const OvernightCouponConventions& conventions,
                                                      Date evaluation_date) {
    if (conventions.lookback_days == 0) {
        DRAVIK_TRY(const Calendar calendar, fixing_calendar_of(coupon));
        DRAVIK_TRY(const Date first, calendar.adjust(coupon.accrual_start, BusinessDayConvention::Preceding));
        if (first > evaluation_date) return std::vector<Date>();
    }
    // Without a lookback or a lockout, no day from the evaluation date on decides an earlier one.
    const bool is_plain = conventions.lookback_days == 0 && conventions.lockout_days == 0;
    DRAVIK_TRY(SpannedDays spanned,
               spanned_days(coupon, conventions, is_plain ? std::optional(evaluation_date) : std::nullopt));
    std::vector<Date> dates = std::move(spanned.observed);
    dates.resize(dates.size() - 1 - conventions.lockout_days);
    dates.erase(std::ranges::lower_bound(dates, evaluation_date), dates.end());
    return dates;
}

}  // namespace dravik
