#pragma once

#include <array>
#include <optional>
#include <variant>

#include "dravik/core/result.hpp"
#include "dravik/instruments/cashflows/leg.hpp"
#include "dravik/instruments/schedule_conventions.hpp"

namespace dravik {

/// What the two legs of a swap have in common.
struct SwapFrame {
    Date start;
    Date maturity;
    ScheduleConventions schedule;
    AssetClass asset_class{};
    /// The second leg takes the other.
    TradeSide first_side{};
};

struct SwapLeg {
    struct Floating {
        MarketIndex index;
        double spread = 0.0;
        /// By default the index's.
        std::optional<DayCounter> day_counter;
    };

    double notional = 0.0;
    Currency currency{};
    Frequency frequency{};
    std::variant<InterestRate, Floating> rate;
};

/// Bullet legs: each advances its principal at the start and is repaid at maturity, which in one currency cancels.
Result<std::array<Leg, 2>> build_swap_legs(const SwapFrame& frame, const SwapLeg& first, const SwapLeg& second);

}  // namespace dravik
