#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

enum class StrikeType : std::uint8_t { Absolute, Atm, Relative };

constexpr auto names_of(StrikeType) {
    return names("Absolute", "Atm", "Relative");
}

/// By name, ignoring case.
Result<StrikeType> parse_strike_type(std::string_view text);

/// The strike of an option quote or contract. Whoever knows the forward resolves `Atm` and `Relative`.
struct Strike {
    StrikeType type = StrikeType::Atm;
    /// The level when `Absolute`, the distance from the forward when `Relative`, and 0 when `Atm`.
    double value = 0.0;

    static constexpr Strike absolute(double level) { return {StrikeType::Absolute, level}; }
    static constexpr Strike atm() { return {}; }
    static constexpr Strike relative(double offset) { return {StrikeType::Relative, offset}; }

    /// With a `Relative` strike's distance added to the forward.
    constexpr double level_at(double forward) const { return type == StrikeType::Absolute ? value : forward + value; }

    friend constexpr bool operator==(Strike, Strike) = default;
};

/// Atm, Absolute(0.03)
std::string diagnostic_text(Strike strike);

}  // namespace dravik
