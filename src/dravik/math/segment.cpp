/*
 * Rejects node sets that are too small or of unequal lengths. The order of the tests picks the
 * message: a cubic spline with fewer than two nodes gets its own, ahead of the general ones.
 */
#include "dravik/math/segment.hpp"

namespace dravik {

Result<> check_node_counts(Interpolator method, std::size_t abscissae, std::size_t ordinates) {
    if (abscissae < 2 && method == Interpolator::CubicSpline)
        return fail::interpolation("Cubic spline requires at least 2 data points.");
    if (abscissae == 0) return fail::interpolation("Interpolation data must contain at least one x value.");
    if (abscissae == 1) return fail::interpolation("Interpolation requires at least 2 data points.");
    if (ordinates != abscissae) return fail::interpolation("x and y arrays must have the same length.");
    return {};
}

}  // namespace dravik
