#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

enum class Measure : std::uint8_t {
    Value,
    YieldToMaturity,
    ModifiedDuration,
    ZSpread,
    OAS,
    Sensitivities,
    Cashflows,
    FairRate,
};

constexpr auto names_of(Measure) {
    return names("Value", "YieldToMaturity", "ModifiedDuration", "ZSpread", "OAS", "Sensitivities", "Cashflows",
                 "FairRate");
}

/// One requested measure.
struct RequestItem {
    constexpr RequestItem(Measure measure) : kind(measure) {}

    static constexpr RequestItem fair_rate(std::uint64_t target) {
        RequestItem item(Measure::FairRate);
        item.index = target;
        return item;
    }

    Measure kind;
    /// The leg or coupon segment of a `FairRate`, counted from 0.
    std::uint64_t index = 0;

    friend constexpr bool operator==(RequestItem, RequestItem) = default;
};

/// "Value", "FairRate(1)"
std::string to_string(RequestItem item);

/// Answered in order. A measure may be repeated.
using Requests = std::span<const RequestItem>;

bool asks_for(Requests requests, Measure measure);

Result<> check_single_fair_rate_target(Requests requests);

}  // namespace dravik
