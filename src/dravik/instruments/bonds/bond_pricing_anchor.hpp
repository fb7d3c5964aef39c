#pragma once

#include <cstdint>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

enum class BondAnchorKind : std::uint8_t { CleanPrice, DirtyPrice, ZSpread, OAS };

constexpr auto names_of(BondAnchorKind) {
    return names("CleanPrice", "DirtyPrice", "ZSpread", "OAS");
}

/// The market level at which a bond position is held.
struct BondPricingAnchor {
    BondAnchorKind kind{};
    /// A price per `price_base` of outstanding principal, or a spread as a decimal.
    double value = 0.0;
};

/// Any anchor must be finite, and a price positive.
Result<> validate_bond_pricing_anchor(BondPricingAnchor anchor);

}  // namespace dravik
