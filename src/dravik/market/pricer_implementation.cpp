/*
 * Refuses grid settings with zero step counts, an unsuitable number of points or an unusable
 * width.
 */
#include "dravik/market/pricer_implementation.hpp"

#include <bit>
#include <cmath>

namespace dravik {

Result<> TimeGridConfiguration::validate() const {
    if (steps_per_year == 0 || max_steps == 0)
        return fail::invalid_value("Time-grid steps_per_year and max_steps must be positive");
    return {};
}

Result<> FourierGridConfiguration::validate() const {
    // For example, 1000 fails because it has several bits set and 4 because it is too small, while
    // 8 and 1024 pass.
    if (points < 8 || !std::has_single_bit(points))
        return fail::invalid_value("Fourier grid points must be a power of two and at least 8");
    if (!std::isfinite(standard_deviations) || standard_deviations <= 0.0)
        return fail::invalid_value("Fourier grid standard_deviations must be finite and positive");
    return {};
}

}  // namespace dravik
