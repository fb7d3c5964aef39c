#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dravik/instruments/cashflows/leg.hpp"
#include "dravik/instruments/date_or_tenor.hpp"

namespace dravik {

/// One coupon, paid with the principal at maturity.
struct FixedRateDepositTrade {
    static constexpr std::string_view kind = "FixedRateDeposit";

    std::string identifier;
    Leg leg;
    std::optional<MarketIndex> discount_index;
    /// The amount of principal to which a price refers.
    double base_level = 100.0;
    Date start_date;
    Date maturity_date;
    Currency currency{};
};

/// A deposit knows no holidays and adjusts no date.
struct MakeFixedRateDeposit {
    std::optional<std::string> identifier;
    std::optional<Currency> currency;
    std::optional<MarketIndex> discount_index;
    std::optional<double> notional;
    std::optional<double> rate;
    std::optional<RateDefinition> rate_definition;
    double base_level = 100.0;
    TradeSide side = TradeSide::LongReceive;
    DateOrTenor start;
    DateOrTenor maturity;

    Result<FixedRateDepositTrade> build() const;
    Result<FixedRateDepositTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
