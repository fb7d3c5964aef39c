#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

enum class Frequency : std::uint8_t {
    NoFrequency,
    Once,
    Annual,
    Semiannual,
    EveryFourthMonth,
    Quarterly,
    Bimonthly,
    Monthly,
    EveryFourthWeek,
    Biweekly,
    Weekly,
    Daily,
    OtherFrequency,
};

constexpr auto names_of(Frequency) {
    return names("NoFrequency", "Once", "Annual", "Semiannual", "EveryFourthMonth", "Quarterly", "Bimonthly", "Monthly",
                 "EveryFourthWeek", "Biweekly", "Weekly", "Daily", "OtherFrequency");
}

/// By name, ignoring case.
Result<Frequency> parse_frequency(std::string_view text);

/// The three that are no count have codes: -1 for `NoFrequency`, 0 for `Once` and 999 for `OtherFrequency`.
constexpr int periods_per_year(Frequency frequency) {
    constexpr std::array counts{-1, 0, 1, 2, 3, 4, 6, 12, 13, 26, 52, 365, 999};
    return counts.at(static_cast<std::size_t>(frequency));
}

/// The step of a schedule at this frequency, of length 0 for `Once` and `NoFrequency`. Fails for `OtherFrequency`.
Result<Period> tenor_of(Frequency frequency);

}  // namespace dravik
