#pragma once

#include <string>
#include <vector>

#include "dravik/math/interpolator.hpp"
#include "dravik/math/matrix.hpp"
#include "dravik/termstructures/yield_term_structure.hpp"

namespace dravik {

/// The quotes behind a curve of discount factors.
struct CurvePillars {
    std::vector<std::string> labels;
    /// One row for each node after the first, in order of date: its factor's derivative with respect to each quote.
    Matrix jacobian;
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
