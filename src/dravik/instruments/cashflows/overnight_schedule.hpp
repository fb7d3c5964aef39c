#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/instruments/cashflows/coupons.hpp"

namespace dravik {

/// One business day of an overnight coupon.
struct OvernightObservation {
    /// The day whose rate is observed, after the lookback, and the next business day, to which that rate runs.
    Date observation_date;
    Date observation_end;
    /// The year fraction for which the coupon earns a rate on this day.
    double weight = 0.0;
};

struct OvernightSchedule {
    /// Ascending and contiguous; never empty.
    std::vector<OvernightObservation> observations;
    /// How many of them, from the first, are observed. The rest lie in the lockout and repeat the last of these rates.
    std::size_t observed_count = 0;

    const OvernightObservation& rate_source(std::size_t i) const {
        return observations.at(std::min(i, observed_count - 1));
    }
};

/// A coupon that starts on a holiday begins with the rate of the business day before. Fails when the lockout leaves
/// nothing to observe, and when the lookback leads out of the calendar's range.
Result<OvernightSchedule> overnight_observations(const IndexedCoupon& coupon,
                                                 const OvernightCouponConventions& conventions);

/// Those observations of a coupon without conventions that begin before `until`, or all of them if none does. Fails as
/// the whole schedule does.
Result<OvernightSchedule> overnight_observations_before(const IndexedCoupon& coupon, Date until);

/// The observed dates before the evaluation date, ascending.
Result<std::vector<Date>> past_overnight_fixing_dates(const IndexedCoupon& coupon,
                                                      const OvernightCouponConventions& conventions,
                                                      Date evaluation_date);

}  // namespace dravik
