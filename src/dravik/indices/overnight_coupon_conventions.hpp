#pragma once

#include <cstdint>
#include <string>

#include "dravik/core/enum_names.hpp"

namespace dravik {

enum class OvernightAveraging : std::uint8_t { Compound, Simple };

constexpr auto names_of(OvernightAveraging) {
    return names("Compound", "Simple");
}

/// How the daily fixings of an overnight index become the rate of one coupon.
struct OvernightCouponConventions {
    OvernightAveraging averaging = OvernightAveraging::Compound;
    /// Business days by which every observation is moved back.
    std::int32_t lookback_days = 0;
    /// How many final observations repeat the last rate seen before them.
    std::uint64_t lockout_days = 0;
    /// Weights each rate by its shifted observation period instead of its accrual period.
    bool observation_shift = false;
    /// Adds the spread to every daily rate before compounding instead of to the result.
    bool compound_spread_daily = false;

    friend bool operator==(const OvernightCouponConventions&, const OvernightCouponConventions&) = default;
};

std::string diagnostic_text(const OvernightCouponConventions& conventions);

}  // namespace dravik
