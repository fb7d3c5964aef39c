#pragma once

#include <string>
#include <vector>

#include "dravik/termstructures/discount_term_structure.hpp"
#include "dravik/termstructures/zero_rate_term_structure.hpp"

// Curves whose time is simply days / 365.
namespace dravik {

inline constexpr Date sample_curve_date = Date::from_ymd(2025, 3, 10);

constexpr Date sample_years_on(double years) {
    return sample_curve_date.add_days(static_cast<std::int32_t>(years * 365));
}

/// One factor for each year from the first on.
MakeDiscountTermStructure yearly_discount_factors(const std::vector<double>& factors,
                                                  Interpolator interpolator = Interpolator::LogLinear);

/// One continuous rate for each year from the first on, labelled "zero 1Y" and so on.
MakeZeroRateTermStructure yearly_zero_rates(const std::vector<double>& rates,
                                            Interpolator interpolator = Interpolator::Linear);

}  // namespace dravik
