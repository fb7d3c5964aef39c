/*
 * Fills the makers of discount and zero rate curves with nodes 365 days apart, so that under
 * Actual365 node n lies at time n exactly.
 */
#include "tests/dravik/termstructures/sample_curves.hpp"

namespace dravik {

MakeDiscountTermStructure yearly_discount_factors(const std::vector<double>& factors, Interpolator interpolator) {
    // The reference date is itself a node with factor 1, so two factors give three dates, and the
    // loop has a last date to step from.
    MakeDiscountTermStructure maker{.dates = {sample_curve_date},
                                    .discount_factors = {1.0},
                                    .day_counter = DayCounter::Actual365,
                                    .interpolator = interpolator};
    for (const double factor : factors) {
        maker.dates.push_back(maker.dates.back().add_days(365));
        maker.discount_factors.push_back(factor);
    }
    return maker;
}

MakeZeroRateTermStructure yearly_zero_rates(const std::vector<double>& rates, Interpolator interpolator) {
    MakeZeroRateTermStructure maker{.reference_date = sample_curve_date,
                                    .zero_rates = rates,
                                    .definition = {DayCounter::Actual365, Compounding::Continuous},
                                    .interpolator = interpolator};
    // Zero rates have no node at the reference date: the first one belongs to year 1, 365 days on.
    for (int year = 1; year <= std::ssize(rates); ++year) {
        maker.dates.push_back(sample_years_on(year));
        maker.pillar_labels.push_back(formatted("zero {}Y", year));
    }
    return maker;
}

}  // namespace dravik
