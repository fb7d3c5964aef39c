#pragma once

#include <cstdint>
#include <optional>

#include "dravik/indices/market_index.hpp"
#include "dravik/indices/overnight_coupon_conventions.hpp"
#include "dravik/time/business_day_convention.hpp"
#include "dravik/time/calendar.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/date_generation_rule.hpp"
#include "dravik/time/day_counter.hpp"
#include "dravik/time/frequency.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

enum class OisPillarRule : std::uint8_t { LastRelevantDate, MaturityDate, CustomDate };

/// Where a bootstrapped curve puts the node that an overnight-index swap determines.
struct OisPillar {
    OisPillarRule rule = OisPillarRule::LastRelevantDate;
    /// Only for `CustomDate`.
    Date date;

    friend bool operator==(OisPillar, OisPillar) = default;
};

/// The terms of an overnight-index swap. An absent calendar or day counter is the index's own.
struct OisConventions {
    /// The market's standard terms on this index, which need not be a rate index.
    static OisConventions defaults_for(const MarketIndex& index);

    Frequency fixed_frequency = Frequency::Annual;
    Frequency overnight_frequency = Frequency::Annual;
    /// Business days from the reference date to the spot date.
    std::int32_t settlement_days = 2;
    /// Business days from the end of an accrual period to its payment.
    std::int32_t payment_lag = 0;
    std::optional<DayCounter> fixed_day_counter;

    std::optional<Calendar> settlement_calendar;
    std::optional<Calendar> fixed_calendar;
    /// Of the overnight leg. The effective and maturity dates are adjusted on it too.
    std::optional<Calendar> schedule_calendar;
    std::optional<Calendar> payment_calendar;

    BusinessDayConvention accrual_convention = BusinessDayConvention::ModifiedFollowing;
    /// Absent: `accrual_convention`.
    std::optional<BusinessDayConvention> termination_convention;
    BusinessDayConvention payment_convention = BusinessDayConvention::Following;

    DateGenerationRule date_generation_rule = DateGenerationRule::Backward;
    /// Absent: whether the effective date ends its month on the schedule calendar.
    std::optional<bool> end_of_month;
    /// From the spot date to the effective date.
    std::optional<Period> forward_start;
    /// The inner ends of a front and a back stub.
    std::optional<Date> first_date;
    std::optional<Date> next_to_last_date;

    OvernightCouponConventions overnight_conventions;
    OisPillar pillar_choice;
    std::optional<DayCounter> overnight_day_counter;

    friend bool operator==(const OisConventions&, const OisConventions&) = default;
};

}  // namespace dravik
