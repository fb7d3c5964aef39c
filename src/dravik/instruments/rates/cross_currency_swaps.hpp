#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/instruments/cashflows/leg.hpp"
#include "dravik/instruments/date_or_tenor.hpp"

// The legs are domestic, then foreign, and their notionals are exchanged at the start and at maturity.
namespace dravik {

struct FixFloatCrossCurrencySwapTrade {
    static constexpr std::string_view kind = "FixFloatCrossCurrencySwap";

    std::string identifier;
    std::array<Leg, 2> legs;
    MarketIndex foreign_index;
    Currency domestic_currency{};
    Currency foreign_currency{};
};

struct FloatFloatCrossCurrencySwapTrade {
    static constexpr std::string_view kind = "FloatFloatCrossCurrencySwap";

    std::string identifier;
    std::array<Leg, 2> legs;
    MarketIndex domestic_index;
    MarketIndex foreign_index;
    Currency domestic_currency{};
    Currency foreign_currency{};
};

/// A floating leg in a currency of its own. By default it pays quarterly under its index's day counter.
struct CrossCurrencyFloatingLeg {
    std::optional<Currency> currency;
    std::optional<double> notional;
    std::optional<MarketIndex> index;
    double spread = 0.0;
    std::optional<Frequency> frequency;
    std::optional<DayCounter> day_counter;
};

/// By default it pays semiannually.
struct CrossCurrencyFixedLeg {
    std::optional<Currency> currency;
    std::optional<double> notional;
    std::optional<double> fixed_rate;
    std::optional<RateDefinition> rate_definition;
    std::optional<Frequency> frequency;
};

struct MakeFixFloatCrossCurrencySwap {
    std::optional<std::string> identifier;
    /// Of the domestic leg.
    TradeSide side = TradeSide::LongReceive;
    DateOrTenor start;
    DateOrTenor maturity;
    ScheduleConventions schedule;
    CrossCurrencyFixedLeg domestic;
    CrossCurrencyFloatingLeg foreign;

    Result<FixFloatCrossCurrencySwapTrade> build() const;
    Result<FixFloatCrossCurrencySwapTrade> build_using(const InstrumentMarket& market) const;
};

struct MakeFloatFloatCrossCurrencySwap {
    std::optional<std::string> identifier;
    /// Of the domestic leg.
    TradeSide side = TradeSide::LongReceive;
    DateOrTenor start;
    DateOrTenor maturity;
    ScheduleConventions schedule;
    CrossCurrencyFloatingLeg domestic;
    CrossCurrencyFloatingLeg foreign;

    Result<FloatFloatCrossCurrencySwapTrade> build() const;
    Result<FloatFloatCrossCurrencySwapTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
