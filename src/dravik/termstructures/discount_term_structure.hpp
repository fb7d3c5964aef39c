#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dravik/math/interpolator.hpp"
#include "dravik/termstructures/node_sensitivities.hpp"
#include "dravik/termstructures/yield_term_structure.hpp"

namespace dravik {

/// The quotes behind a curve of discount factors.
struct CurvePillars {
    /// The nodes' own quotes in order of date, and then any that reach the curve through other curves.
    std::vector<std::string> labels;
    /// A node for each node after the first, and a quote for each label. Never null.
    std::shared_ptr<const NodeSensitivities> sensitivities;
    /// Whether the first label belongs to the node on the reference date, rather than to the one after it.
    bool reference_is_quoted = false;
};

/// A curve that interpolates discount factors over time.
struct MakeDiscountTermStructure {
    /// In any order. The earliest is the reference date, and its factor must be 1.
    std::vector<Date> dates;
    std::vector<double> discount_factors;
    DayCounter day_counter = DayCounter::Actual360;
    Interpolator interpolator = Interpolator::LogLinear;
    bool enable_extrapolation = true;
    /// When absent, the pillars are the factors after the first, unlabelled: the unknowns of a bootstrap.
    std::optional<CurvePillars> pillars;

    Result<SharedCurve> build() const;
};

}  // namespace dravik
