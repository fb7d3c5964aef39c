#pragma once

#include <cstdint>
#include <string_view>

#include "dravik/indices/currency.hpp"
#include "dravik/indices/interest_rate.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/time/business_day_convention.hpp"
#include "dravik/time/calendar.hpp"
#include "dravik/time/day_counter.hpp"
#include "dravik/time/frequency.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

/// The terms of the market's standard fixed-for-floating swap on an index.
struct SwapConventions {
    RateDefinition fixed_rate_definition;
    /// Business days from the trade date to the start.
    std::int32_t settlement_days = 0;
    Frequency fixed_leg_frequency{};
    Frequency floating_leg_frequency{};
    DayCounter floating_day_counter{};
    BusinessDayConvention business_day_convention{};

    friend bool operator==(const SwapConventions&, const SwapConventions&) = default;
};

/// The market conventions of an interest-rate index, got from `MarketIndex::rate_index`. As cheap as a pointer.
class RateIndex {
public:
    struct Conventions;

    MarketIndex market_index() const;
    std::string_view name() const;
    Currency currency() const;
    Calendar fixing_calendar() const;
    RateDefinition rate_definition() const;
    std::int32_t fixing_days() const;

    /// The term of one fixing: `Quarterly` for a three-month rate.
    Frequency frequency() const;

    /// Not the same as a `Daily` frequency: SHIBOR1d is a term rate.
    bool is_overnight() const;

    /// Only the fixed leg of a BBSW swap depends on the tenor, and then on its duration in whatever unit.
    SwapConventions swap_conventions(Period tenor) const;

private:
    friend class MarketIndex;

    explicit RateIndex(const Conventions& conventions) : conventions_(&conventions) {}

    const Conventions* conventions_;
};

}  // namespace dravik
