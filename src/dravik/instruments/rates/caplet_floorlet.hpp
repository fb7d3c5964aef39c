#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/indices/discount_policy.hpp"
#include "dravik/instruments/date_or_tenor.hpp"
#include "dravik/quotes/strike.hpp"
#include "dravik/time/day_counter.hpp"

namespace dravik {

enum class CapletFloorletType : std::uint8_t { Caplet, Floorlet };

constexpr auto names_of(CapletFloorletType) {
    return names("Caplet", "Floorlet");
}

struct CapletFloorletTrade {
    static constexpr std::string_view kind = "CapletFloorlet";

    std::string identifier;
    Strike strike;
    MarketIndex market_index;
    Date fixing_date;
    Date accrual_start;
    Date accrual_end;
    Date payment_date;
    CapletFloorletType payoff_type{};
    /// When absent the pricer chooses.
    std::optional<DayCounter> day_counter;
    Currency currency{};

    DiscountTarget discount_target() const { return {AssetClass::InterestRate, std::nullopt, currency}; }
};

struct MakeCapletFloorlet {
    std::optional<std::string> identifier;
    std::optional<MarketIndex> market_index;
    std::optional<Currency> currency;
    std::optional<Strike> strike;
    std::optional<CapletFloorletType> payoff_type;
    std::optional<DayCounter> day_counter;
    DateOrTenor accrual_start;
    DateOrTenor accrual_end;
    /// Counted from the accrual start, which is also its default. Not after the accrual end.
    DateOrTenor fixing;
    /// Counted from the accrual end, which is also its default. Not before it.
    DateOrTenor payment;
    /// These two serve only to resolve tenors.
    std::optional<Calendar> calendar;
    std::optional<BusinessDayConvention> business_day_convention;

    Result<CapletFloorletTrade> build() const;
    Result<CapletFloorletTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
