#pragma once

#include <cstdint>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

/// How a holiday is moved onto a business day.
enum class BusinessDayConvention : std::uint8_t {
    Following,
    /// Following, unless that leaves the month.
    ModifiedFollowing,
    Preceding,
    /// Preceding, unless that leaves the month.
    ModifiedPreceding,
    Unadjusted,
    /// Following, unless that leaves the month or crosses its 15th.
    HalfMonthModifiedFollowing,
    /// A tie goes to the later day.
    Nearest,
};

constexpr auto names_of(BusinessDayConvention) {
    return names("Following", "ModifiedFollowing", "Preceding", "ModifiedPreceding", "Unadjusted",
                 "HalfMonthModifiedFollowing", "Nearest");
}

/// By name, ignoring case.
Result<BusinessDayConvention> parse_business_day_convention(std::string_view text);

}  // namespace dravik
