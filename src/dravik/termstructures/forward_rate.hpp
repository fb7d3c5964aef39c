#pragma once

#include "dravik/ad/real.hpp"
#include "dravik/indices/interest_rate.hpp"
#include "dravik/termstructures/yield_term_structure.hpp"

namespace dravik {

/// The curve's forward rate, with its discount factors read from `factors`: the curve itself or a view of it. Both go
/// through `Real`, so that a rate on the worksheet is the one that a pricer sees, to the last bit.
template <class Factors>
Result<Real> forward_rate_from(const Factors& factors, const YieldTermStructure& curve, Date start, Date end,
                               Compounding compounding, Frequency frequency) {
    DRAVIK_CHECK(curve.check_forward_period(start, end));
    DRAVIK_TRY(const Real at_start, factors.discount(start));
    DRAVIK_TRY(const Real at_end, factors.discount(end));
    return implied_rate(at_start / at_end, {curve.day_counter(), compounding, frequency}, start, end);
}

}  // namespace dravik
