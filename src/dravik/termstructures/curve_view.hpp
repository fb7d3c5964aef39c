#pragma once

#include <vector>

#include "dravik/ad/variables.hpp"
#include "dravik/termstructures/sensitivity.hpp"
#include "dravik/termstructures/yield_term_structure.hpp"

namespace dravik {

/// One valuation's reading of a shared curve, which must outlive it. Made while the thread records, it answers `Real`s
/// that depend on the curve's coefficients; made otherwise, it costs nothing and answers constants.
///
///     Recording recording;
///     const CurveView sofr(*curve);
///     DRAVIK_TRY(const Real factor, sofr.discount(payment_date));
///     DRAVIK_CHECK(recording.backward(amount * factor));
///     DRAVIK_CHECK(sofr.append_sensitivities(recording, sensitivities));
///
/// Each view reports only what was read through it or its copies.
class CurveView {
public:
    explicit CurveView(const YieldTermStructure& curve) : curve_(&curve), coefficients_(curve.coefficient_count()) {}

    const YieldTermStructure& curve() const { return *curve_; }

    Result<Real> discount(Date date) const {
        return coefficients_.evaluate([&](std::vector<Weight>* weights) { return curve_->discount(date, weights); });
    }

    Result<Real> discount_at_time(double time) const;
    Result<Real> forward_rate(Date start, Date end, Compounding compounding, Frequency frequency) const;

    /// After the sweep: one entry for each labelled pillar, in the curve's order, zeros and repeated labels included.
    /// Fails `NodeNotIndexed` unless the view was made under this recording.
    Result<> append_sensitivities(const Recording& recording, std::vector<Sensitivity>& sensitivities) const;

private:
    const YieldTermStructure* curve_;
    Variables coefficients_;
};

}  // namespace dravik
