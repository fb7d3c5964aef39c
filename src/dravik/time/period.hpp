#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

enum class TimeUnit : std::uint8_t { Days, Weeks, Months, Years };

constexpr auto names_of(TimeUnit) {
    return names("Days", "Weeks", "Months", "Years");
}

/// By its exact name: letter case matters.
Result<TimeUnit> parse_time_unit(std::string_view text);

struct Period {
    std::int32_t length = 0;
    TimeUnit units = TimeUnit::Days;

    /// "3M", "-2D" or a sum such as "1Y6M", whose sign applies to every group. Capital letters only.
    static Result<Period> parse(std::string_view text);

    /// In the smaller of the two units. Fails on overflow, and when days or weeks meet months or years.
    Result<Period> add(Period other) const;

    /// An order for keys, not for durations: by length, then unit. So 1Y < 3M, and 12M differs from 1Y.
    friend constexpr auto operator<=>(Period, Period) = default;
};

constexpr Period days(std::int32_t length) {
    return {length, TimeUnit::Days};
}

constexpr Period weeks(std::int32_t length) {
    return {length, TimeUnit::Weeks};
}

constexpr Period months(std::int32_t length) {
    return {length, TimeUnit::Months};
}

constexpr Period years(std::int32_t length) {
    return {length, TimeUnit::Years};
}

/// "18M"
std::string to_string(Period period);

/// "Period { length: 18, units: Months }"
std::string diagnostic_text(Period period);

}  // namespace dravik
