#pragma once

#include <cstddef>

#include "dravik/termstructures/yield_term_structure.hpp"

namespace dravik {

/// The curve whose factor is the product of the two parts' factors, and whose pillars are the base's followed by the
/// spread's. Fails unless the parts agree in reference date and day counter, and together combine at most
/// `max_composite_components`.
Result<SharedCurve> make_composite_curve(SharedCurve base, SharedCurve spread);

/// The most curves that a composite may combine: those that are not composites, each counted as often as it is used.
/// A chain of composites that each use the one before twice doubles the cost of a lookup at every link.
inline constexpr std::size_t max_composite_components = 256;

/// Fails unless a composite may combine that many curves.
Result<> check_composite_components(std::size_t count);

}  // namespace dravik
