/*
 * Declares a floating-rate note and the maker that produces it from optional inputs.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dravik/instruments/cashflows/make_leg.hpp"

namespace dravik {

struct FloatingRateNoteTrade {
    static constexpr std::string_view kind = "FloatingRateNote";

    std::string identifier;
    // Carries the side given to the maker, so it may be paid as well as received.
    Leg leg;
    // May be empty, since `build` does not require it.
    std::optional<MarketIndex> discount_index;
    MarketIndex forward_index;
    /// The amount of principal to which a price refers.
    double base_level = 100.0;
    Currency currency{};
};

/// By default a bullet that pays quarterly.
struct MakeFloatingRateNote {
    std::optional<std::string> identifier;
    std::optional<Currency> currency;
    std::optional<MarketIndex> discount_index;
    // Optional only while the inputs are gathered: `build` fails without it.
    std::optional<MarketIndex> forward_index;
    std::optional<double> notional;
    // Added to the index rate as a decimal, so 0.005 on a fixing of 0.03 pays 0.035.
    double spread = 0.0;
    double base_level = 100.0;
    TradeSide side = TradeSide::LongReceive;
    DateOrTenor start;
    DateOrTenor maturity;
    DateOrTenor first_coupon;
    ScheduleConventions schedule;
    std::optional<Frequency> payment_frequency;
    LegStructure structure = LegStructure::Bullet;

    Result<FloatingRateNoteTrade> build() const;
    Result<FloatingRateNoteTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
