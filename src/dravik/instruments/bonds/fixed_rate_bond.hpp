#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dravik/instruments/cashflows/make_leg.hpp"

namespace dravik {

struct FixedRateBond {
    static constexpr std::string_view kind = "FixedRateBond";

    std::string identifier;
    /// Always received: the direction belongs to the position.
    Leg leg;
    std::optional<MarketIndex> discount_index;
    /// The amount of principal to which a price refers.
    double price_base = 100.0;
    Currency currency{};
};

/// By default a bullet that pays semiannually.
struct MakeFixedRateBond {
    std::optional<std::string> identifier;
    std::optional<Currency> currency;
    std::optional<MarketIndex> discount_index;
    std::optional<double> notional;
    std::optional<double> rate;
    std::optional<RateDefinition> rate_definition;
    double price_base = 100.0;
    DateOrTenor start;
    DateOrTenor maturity;
    DateOrTenor first_coupon;
    ScheduleConventions schedule;
    std::optional<Frequency> payment_frequency;
    LegStructure structure = LegStructure::Bullet;

    Result<FixedRateBond> build() const;
    Result<FixedRateBond> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
