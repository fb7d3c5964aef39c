#pragma once

#include "dravik/ad/real.hpp"
#include "dravik/core/result.hpp"
#include "dravik/instruments/loans/prepayment_model.hpp"

namespace dravik {

struct PrepaymentPeriod {
    /// A `CprCurve` is read at the start.
    Date start;
    Date end;
    double year_fraction = 0.0;
    /// These two matter only to a model that `requires_benchmark`.
    Real coupon_rate;
    Real benchmark_rate;
};

/// The chance that a balance is prepaid within the period, 1 - (1 - CPR)^t. The model must be valid.
Result<Real> period_probability(const PrepaymentModel& model, const PrepaymentPeriod& period);

}  // namespace dravik
