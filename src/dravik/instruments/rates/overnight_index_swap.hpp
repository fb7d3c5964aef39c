#pragma once

#include <array>
#include <optional>
#include <string>

#include "dravik/indices/ois_conventions.hpp"
#include "dravik/instruments/cashflows/leg.hpp"

namespace dravik {

/// The swap behind an OIS quote. It calibrates curves and is not traded.
struct OvernightIndexSwapTrade {
    /// Fails unless the index is a daily overnight one, the legs are in its currency, and they hold nothing but fixed
    /// coupons and overnight coupons on that index.
    static Result<OvernightIndexSwapTrade> make(std::string identifier, Leg fixed_leg, Leg overnight_leg,
                                                MarketIndex market_index, Currency currency);

    std::string identifier;
    /// Fixed, then overnight. Neither has principal flows.
    std::array<Leg, 2> legs;
    MarketIndex market_index;
    Currency currency{};
};

struct OisDates {
    Date effective_date;
    /// Left for the schedule to adjust, unless the end-of-month rule placed it.
    Date maturity_date;
    bool end_of_month = false;
};

struct MakeOvernightIndexSwap {
    std::string identifier = "OIS";
    MarketIndex market_index;
    /// The trade date. It may be left out when the effective date is given.
    std::optional<Date> reference_date;
    /// From the effective date.
    Period tenor;
    /// Simple interest.
    double rate = 0.0;
    double spread = 0.0;
    double notional = 1.0;
    /// Of the fixed leg.
    TradeSide side = TradeSide::LongReceive;
    /// Each replaces the date that the conventions and the tenor would give.
    std::optional<Date> effective_date;
    std::optional<Date> maturity_date;
    OisConventions conventions = OisConventions::defaults_for(market_index);

    Result<OisDates> resolve_dates(Date anchor) const;
    Result<OvernightIndexSwapTrade> build() const;
};

}  // namespace dravik
