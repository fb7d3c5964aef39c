#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "dravik/core/result.hpp"
#include "dravik/time/date.hpp"

namespace dravik {

/// An instant in UTC.
struct Timestamp {
    Date date;
    /// Since midnight.
    std::int32_t seconds = 0;
    /// From 1,000,000,000 up during the leap second that follows `seconds`.
    std::int32_t nanoseconds = 0;

    /// RFC 3339, with any offset. Digits beyond the nanosecond are dropped.
    static Result<Timestamp> parse(std::string_view text);

    friend constexpr auto operator<=>(const Timestamp&, const Timestamp&) = default;
};

/// RFC 3339 with the offset "+00:00", and the shortest exact fraction of 0, 3, 6 or 9 digits.
std::string to_string(const Timestamp& timestamp);

}  // namespace dravik
