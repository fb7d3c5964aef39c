/*
 * Describes a European equity option in two forms: a finished contract with plain fields, and a
 * maker whose inputs may each be absent. Building the maker gives the contract or an error.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dravik/indices/discount_policy.hpp"
#include "dravik/instruments/date_or_tenor.hpp"
#include "dravik/instruments/option_type.hpp"
#include "dravik/quotes/strike.hpp"
#include "dravik/time/day_counter.hpp"

namespace dravik {

struct EquityEuropeanOptionTrade {
    static constexpr std::string_view kind = "EquityEuropeanOption";

    std::string identifier;
    Strike strike;
    MarketIndex market_index;
    Date expiry_date;
    OptionType option_type{};
    DayCounter day_counter{};
    Currency currency{};

    // The middle entry is left empty, so the target does not name the underlying. The equity
    // forward passes its market index there.
    DiscountTarget discount_target() const { return {AssetClass::Equity, std::nullopt, currency}; }
};

struct MakeEquityEuropeanOption {
    std::optional<std::string> identifier;
    std::optional<MarketIndex> market_index;
    std::optional<Currency> currency;
    std::optional<Strike> strike;
    std::optional<OptionType> option_type;
    /// By default Actual360.
    std::optional<DayCounter> day_counter;
    // A tenor here needs `build_using`, because `build` refuses it.
    DateOrTenor expiry;

    Result<EquityEuropeanOptionTrade> build() const;
    Result<EquityEuropeanOptionTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
