#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/instruments/cashflows/leg.hpp"
#include "dravik/instruments/date_or_tenor.hpp"

namespace dravik {

struct SwapTrade {
    static constexpr std::string_view kind = "Swap";

    std::string identifier;
    /// Fixed, then floating.
    std::array<Leg, 2> legs;
    MarketIndex market_index;
    Currency currency{};
};

/// Every convention left out is that of the index's standard swap of this length, on its fixing calendar.
struct MakeSwap {
    std::optional<std::string> identifier;
    std::optional<MarketIndex> market_index;
    std::optional<Currency> currency;
    std::optional<double> notional;
    std::optional<double> fixed_rate;
    double spread = 0.0;
    /// Of the fixed leg.
    TradeSide side = TradeSide::LongReceive;
    DateOrTenor start;
    DateOrTenor maturity;
    ScheduleConventions schedule;
    /// Of the fixed rate.
    std::optional<RateDefinition> rate_definition;
    std::optional<Frequency> fixed_leg_frequency;
    std::optional<Frequency> floating_leg_frequency;
    std::optional<DayCounter> floating_day_counter;

    Result<SwapTrade> build() const;
    Result<SwapTrade> build_using(const InstrumentMarket& market) const;
};

/// The given conventions, completed from the index's standard swap of that tenor (of one year when there is none).
Result<ScheduleConventions> swap_schedule(const ScheduleConventions& given, const std::optional<MarketIndex>& index,
                                          std::optional<Period> tenor);

}  // namespace dravik
