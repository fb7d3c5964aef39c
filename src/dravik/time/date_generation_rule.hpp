#pragma once

#include <cstdint>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

enum class DateGenerationRule : std::uint8_t {
    /// From the termination date, leaving any short period at the start.
    Backward,
    /// From the effective date, leaving any short period at the end.
    Forward,
    /// One period.
    Zero,
    /// Forward, with the inner dates on the third Wednesday of their months.
    ThirdWednesday,
    /// The same, for the first and last dates too.
    ThirdWednesdayInclusive,
    /// Forward from the next 20th of a month, and ending on one.
    Twentieth,
    /// The same, from a 20th of March, June, September or December.
    TwentiethIMM,
    /// `TwentiethIMM` with an unadjusted start and a first period of at least 30 days.
    OldCDS,
    /// `TwentiethIMM` from the roll date before the effective date, with an unadjusted end.
    CDS,
    CDS2015,
};

constexpr auto names_of(DateGenerationRule) {
    return names("Backward", "Forward", "Zero", "ThirdWednesday", "ThirdWednesdayInclusive", "Twentieth",
                 "TwentiethIMM", "OldCDS", "CDS", "CDS2015");
}

/// By name, ignoring case.
Result<DateGenerationRule> parse_date_generation_rule(std::string_view text);

}  // namespace dravik
