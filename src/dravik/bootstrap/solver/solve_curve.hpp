#pragma once

#include <span>

#include "dravik/bootstrap/calibration_entry.hpp"
#include "dravik/bootstrap/curve_configuration.hpp"

namespace dravik {

/// The curve with one node for each entry that reprices them all, its parents held fixed. It carries the derivatives
/// of its nodes with respect to its own quotes and to those of the parents that the entries read. The entries must be
/// in order of pillar date.
Result<SharedCurve> solve_curve(const CurveConfiguration& configuration, std::span<const CalibrationEntry> entries,
                                const BootstrapEnvironment& environment, const ParentCurves& parents);

}  // namespace dravik
