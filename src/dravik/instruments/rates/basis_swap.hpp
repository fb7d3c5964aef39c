/*
 * Declares the basis swap contract and the maker that assembles it. The maker's optional fields
 * let `build` tell a missing input from a given one, and the trade holds plain values because it
 * exists only once those checks have passed.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/instruments/cashflows/leg.hpp"
#include "dravik/instruments/date_or_tenor.hpp"

namespace dravik {

struct BasisSwapTrade {
    static constexpr std::string_view kind = "BasisSwap";

    std::string identifier;
    /// Paid, then received.
    std::array<Leg, 2> legs;
    MarketIndex pay_index;
    MarketIndex receive_index;
    Currency currency{};
};

/// By default both legs pay quarterly, each under its index's day counter.
struct MakeBasisSwap {
    std::optional<std::string> identifier;
    std::optional<Currency> currency;
    // Shared by both legs, and not copied into a field of the trade.
    std::optional<double> notional;
    DateOrTenor start;
    DateOrTenor maturity;
    ScheduleConventions schedule;

    std::optional<MarketIndex> pay_index;
    double pay_spread = 0.0;
    std::optional<Frequency> pay_frequency;
    std::optional<DayCounter> pay_day_counter;

    std::optional<MarketIndex> receive_index;
    double receive_spread = 0.0;
    std::optional<Frequency> receive_frequency;
    std::optional<DayCounter> receive_day_counter;

    // Start and maturity must already be dates here; tenors need the other overload.
    Result<BasisSwapTrade> build() const;
    Result<BasisSwapTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
