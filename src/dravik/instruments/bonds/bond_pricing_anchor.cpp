/*
 * Checks a bond's market level before use; spreads may be zero or negative, prices may not.
 */
#include "dravik/instruments/bonds/bond_pricing_anchor.hpp"

#include <cmath>

namespace dravik {

Result<> validate_bond_pricing_anchor(BondPricingAnchor anchor) {
    // A NaN compares false with zero, so the price test below would let it through.
    if (!std::isfinite(anchor.value)) return fail::invalid_value("Bond pricing anchor must be finite");
    const bool is_price = anchor.kind == BondAnchorKind::CleanPrice || anchor.kind == BondAnchorKind::DirtyPrice;
    if (is_price && anchor.value <= 0.0) return fail::invalid_value("Clean and dirty bond prices must be positive");
    return {};
}

}  // namespace dravik
