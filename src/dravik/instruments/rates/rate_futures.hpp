#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dravik/indices/interest_rate.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/instruments/date_or_tenor.hpp"

namespace dravik {

struct RateFuturesTrade {
    static constexpr std::string_view kind = "RateFutures";

    std::string identifier;
    MarketIndex market_index;
    /// As traded: 100 less the rate in percent.
    double futures_price = 0.0;
    double contract_size = 0.0;
    RateDefinition rate_definition;
    /// Of the underlying rate. Their order is the pricer's to check.
    Date start_date;
    Date end_date;
};

struct MakeRateFutures {
    std::optional<std::string> identifier;
    std::optional<MarketIndex> market_index;
    std::optional<double> futures_price;
    /// By default 2500.
    std::optional<double> contract_size;
    /// By default the index's.
    std::optional<RateDefinition> rate_definition;
    DateOrTenor start;
    DateOrTenor end;

    Result<RateFuturesTrade> build() const;
    Result<RateFuturesTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
