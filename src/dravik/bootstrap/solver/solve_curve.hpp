#pragma once

#include <cstddef>
#include <span>

#include "dravik/bootstrap/calibration_entry.hpp"
#include "dravik/bootstrap/curve_configuration.hpp"

namespace dravik {

/// Its Newton steps solve a dense system of one equation for each instrument, whose time grows with the cube of their
/// number and its memory with the square: 2,000 weekly pillars take about 0.4 s and 100 MB for each step.
inline constexpr std::size_t max_calibration_instruments = 3'000;

/// Up to this many derivatives of nodes by quotes, a curve keeps them worked out: valuations then need no solve.
/// Beyond, the dense solve for every quote takes longer than the bootstrap, and the matrix more memory than the curve.
inline constexpr std::size_t max_solved_sensitivities = 250'000;

/// The curve with one node for each entry that reprices them all, its parents held fixed. It carries the derivatives
/// of its nodes with respect to its own quotes and to those of the parents that the entries read. The entries must be
/// in order of pillar date.
Result<SharedCurve> solve_curve(const CurveConfiguration& configuration, std::span<const CalibrationEntry> entries,
                                const BootstrapEnvironment& environment, const ParentCurves& parents);

}  // namespace dravik
