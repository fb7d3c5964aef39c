#pragma once

#include "dravik/bootstrap/calibration_entry.hpp"
#include "dravik/bootstrap/solver/residual.hpp"

namespace dravik {

/// The value of a swap, in the currency of its first leg; for any other instrument, what the curves imply for its
/// rate or price less what is quoted. Adds the factors that it reads to the table, and refers to the entry's coupons.
/// Fails for an option.
Result<Residual> compile_residual(const CalibrationEntry& entry, FactorTable& factors,
                                  const BootstrapEnvironment& environment);

}  // namespace dravik
