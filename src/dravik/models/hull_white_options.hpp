#pragma once

#include <vector>

#include "dravik/ad/real.hpp"
#include "dravik/core/result.hpp"
#include "dravik/instruments/option_type.hpp"

namespace dravik {

/// One payment of a bond, after the option's expiry.
template <Number N>
struct JamshidianTerm {
    double amount;
    /// `decayed_time` from the expiry to the payment.
    double bond_b;
    /// Today's factor of the payment date.
    N discount;
};

/// A European option on a coupon bond, struck at 1, under the one-factor Hull-White model. A put is a payer swaption or
/// a caplet on a notional of 1. Exists for `double` and `Real`.
template <Number N>
struct HullWhiteBondOption {
    OptionType type;
    /// Today's factor of the expiry date.
    N expiry_discount;
    /// In order of date. All amounts but the last have one sign.
    std::vector<JamshidianTerm<N>> terms;

    /// `variance` is that of the short rate at expiry, the only way in which sigma enters. Fails `Unexpected` when no
    /// short rate brings the bond to par.
    Result<N> price(const N& variance) const;
};

/// Jamshidian's decomposition: for each term, the option on a zero-coupon bond that pays 1, struck at that bond's
/// price at the critical rate. Weighted by the amounts they add up to `price`.
Result<std::vector<Real>> zero_bond_options(const HullWhiteBondOption<Real>& option, const Real& variance);

}  // namespace dravik
