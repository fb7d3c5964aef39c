/*
 * Describes an equity forward as a finished contract and as the maker that produces it from inputs
 * that may be absent. The contract also tells which discounting it needs.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dravik/indices/discount_policy.hpp"
#include "dravik/instruments/date_or_tenor.hpp"
#include "dravik/time/day_counter.hpp"

namespace dravik {

struct EquityForwardTrade {
    static constexpr std::string_view kind = "EquityForward";

    std::string identifier;
    MarketIndex market_index;
    /// The price of one unit of the underlying.
    double strike = 0.0;
    Date delivery_date;
    DayCounter day_counter{};
    Currency currency{};

    // Names the underlying's index besides the currency, where the European equity option leaves
    // that entry empty.
    DiscountTarget discount_target() const { return {AssetClass::Equity, market_index, currency}; }
};

struct MakeEquityForward {
    std::optional<std::string> identifier;
    std::optional<MarketIndex> market_index;
    std::optional<Currency> currency;
    std::optional<double> strike;
    /// By default Actual360.
    std::optional<DayCounter> day_counter;
    // Either a date or a tenor, and a tenor has to be resolved through `build_using`.
    DateOrTenor delivery;

    Result<EquityForwardTrade> build() const;
    Result<EquityForwardTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
