#pragma once

#include <array>
#include <optional>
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
        if (coefficients_.answers_constants()) return constant_discount(date);
        return coefficients_.evaluate([&](std::vector<Weight>* weights) { return curve_->discount(date, weights); });
    }

    Result<Real> discount_at_time(double time) const;
    Result<Real> forward_rate(Date start, Date end, Compounding compounding, Frequency frequency) const;

    /// After the sweep: one entry for each labelled pillar, in the curve's order, zeros and repeated labels included.
    /// Fails `NodeNotIndexed` unless the view was made under this recording.
    Result<> append_sensitivities(const Recording& recording, std::vector<Sensitivity>& sensitivities) const;

private:
    struct KnownFactor {
        Date date;
        double factor;
    };

    // A leg reads most dates of its schedule twice or three times in a row: as the end of one period, as its payment
    // date and as the start of the next. Unrecorded factors are plain numbers of an immutable curve, so the last two
    // are kept and answered again, the same to the bit.
    Result<Real> constant_discount(Date date) const {
        for (const std::optional<KnownFactor>& known : last_factors_)
            if (known && known->date == date) return known->factor;
        DRAVIK_TRY(const double factor, curve_->discount(date));
        last_factors_ = {KnownFactor{date, factor}, last_factors_[0]};
        return factor;
    }

    const YieldTermStructure* curve_;
    Variables coefficients_;
    /// The latest first.
    mutable std::array<std::optional<KnownFactor>, 2> last_factors_;
};

}  // namespace dravik
