#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/instruments/rates/swap.hpp"

namespace dravik {

/// Whether the holder may pay or receive the fixed rate.
enum class SwaptionType : std::uint8_t { Payer, Receiver };

constexpr auto names_of(SwaptionType) {
    return names("Payer", "Receiver");
}

struct EuropeanSwaptionTrade {
    static constexpr std::string_view kind = "EuropeanSwaption";

    std::string identifier;
    /// Receives the strike, whatever the swaption's type.
    SwapTrade underlying;
    MarketIndex market_index;
    double strike = 0.0;
    Date expiry;
    SwaptionType swaption_type{};
    Currency currency{};

    DiscountTarget discount_target() const { return {AssetClass::InterestRate, market_index, currency}; }
};

/// The conventions are those of the underlying swap, with `MakeSwap`'s defaults. The expiry follows them too.
struct MakeSwaption {
    std::optional<std::string> identifier;
    std::optional<MarketIndex> market_index;
    std::optional<Currency> currency;
    std::optional<double> notional;
    std::optional<double> strike;
    SwaptionType swaption_type = SwaptionType::Payer;
    DateOrTenor expiry;
    /// By default the expiry.
    DateOrTenor start;
    DateOrTenor maturity;
    ScheduleConventions schedule;
    std::optional<RateDefinition> rate_definition;
    std::optional<Frequency> fixed_leg_frequency;
    std::optional<Frequency> floating_leg_frequency;
    std::optional<DayCounter> floating_day_counter;

    Result<EuropeanSwaptionTrade> build() const;
    Result<EuropeanSwaptionTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
