#pragma once

#include "dravik/termstructures/yield_term_structure.hpp"

namespace dravik {

/// The curve whose factor is the product of the two parts' factors, and whose pillars are the base's followed by the
/// spread's. Fails unless the parts agree in reference date and day counter.
Result<SharedCurve> make_composite_curve(SharedCurve base, SharedCurve spread);

}  // namespace dravik
