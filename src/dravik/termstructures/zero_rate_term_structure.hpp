#pragma once

#include <string>
#include <vector>

#include "dravik/indices/interest_rate.hpp"
#include "dravik/math/interpolator.hpp"
#include "dravik/termstructures/yield_term_structure.hpp"

namespace dravik {

/// A curve that interpolates zero rates over time. The rates are its pillars.
struct MakeZeroRateTermStructure {
    Date reference_date;
    /// Strictly increasing, from the reference date or later.
    std::vector<Date> dates;
    std::vector<double> zero_rates;
    /// Its day counter is also the curve's.
    RateDefinition definition;
    Interpolator interpolator = Interpolator::Linear;
    /// Without it, a time between the reference date and the first pillar is refused too.
    bool enable_extrapolation = true;
    /// One for each rate, or none.
    std::vector<std::string> pillar_labels;

    Result<SharedCurve> build() const;
};

}  // namespace dravik
