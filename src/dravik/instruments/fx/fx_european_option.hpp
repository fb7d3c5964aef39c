#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dravik/indices/market_index.hpp"
#include "dravik/instruments/date_or_tenor.hpp"
#include "dravik/instruments/option_type.hpp"
#include "dravik/quotes/strike.hpp"
#include "dravik/time/day_counter.hpp"

namespace dravik {

/// A call or a put on the base currency.
struct FxEuropeanOptionTrade {
    static constexpr std::string_view kind = "FxEuropeanOption";

    std::string identifier;
    /// In the quote currency per unit of the base currency.
    Strike strike;
    /// Always an `FxPair` index.
    MarketIndex market_index;
    Date expiry_date;
    OptionType option_type{};
    DayCounter day_counter{};
    Currency base_currency{};
    Currency quote_currency{};
};

struct MakeFxEuropeanOption {
    std::optional<std::string> identifier;
    /// Gives the contract its index. It is not compared with the two currencies.
    std::optional<FxPair> fx_pair;
    std::optional<Currency> base_currency;
    std::optional<Currency> quote_currency;
    std::optional<Strike> strike;
    std::optional<OptionType> option_type;
    /// By default Actual360.
    std::optional<DayCounter> day_counter;
    DateOrTenor expiry;

    Result<FxEuropeanOptionTrade> build() const;
    Result<FxEuropeanOptionTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
