#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravik/core/enum_names.hpp"
#include "dravik/indices/interest_rate.hpp"
#include "dravik/instruments/rates/caplet_floorlet.hpp"

namespace dravik {

enum class CapFloorType : std::uint8_t { Cap, Floor };

constexpr auto names_of(CapFloorType) {
    return names("Cap", "Floor");
}

struct CapFloorTrade {
    static constexpr std::string_view kind = "CapFloor";

    std::string identifier;
    /// Always absolute.
    Strike strike;
    /// One for each period, the first included: fixed at its start and paid at its end. Never empty.
    std::vector<CapletFloorletTrade> caplets;
    MarketIndex market_index;
    /// The ends of the schedule, as adjusted.
    Date start_date;
    Date maturity_date;
    CapFloorType cap_floor_type{};
    Currency currency{};

    DiscountTarget discount_target() const { return {AssetClass::InterestRate, market_index, currency}; }
};

/// By default the schedule is quarterly, generated backward and adjusted ModifiedFollowing.
struct MakeCapFloor {
    std::optional<std::string> identifier;
    std::optional<MarketIndex> market_index;
    std::optional<Currency> currency;
    /// Required, but not carried into the contract: a position gives the size.
    std::optional<double> notional;
    std::optional<double> strike;
    std::optional<CapFloorType> cap_floor_type;
    DateOrTenor start;
    DateOrTenor maturity;
    ScheduleConventions schedule;
    std::optional<Frequency> frequency;
    /// Only its day counter is used.
    std::optional<RateDefinition> rate_definition;

    Result<CapFloorTrade> build() const;
    Result<CapFloorTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
