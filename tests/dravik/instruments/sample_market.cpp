/*
 * Computes discount factors from a linear zero rate and looks up stored fixings, giving instrument
 * tests a small deterministic market.
 */
#include "tests/dravik/instruments/sample_market.hpp"

#include <cmath>
#include <optional>

#include "tests/support/results.hpp"

namespace dravik {

Result<double> SampleMarket::fixing(const MarketIndex& index, Date date) const {
    if (const std::optional<double> value = fixing_store.find(index, date)) return *value;
    return fail::not_found("no {} fixing on {}", index, date);
}

Result<Real> SampleMarket::discount(const MarketIndex&, Date date) const {
    if (date < today) return fail::invalid_value("{} precedes the curve", date);
    const double time = date.days_since(today) / 365.0;
    // One year out, the default curve gives exp(-(0.04 + 0.002) * 1); on the evaluation date the
    // factor is 1.
    return exp(-(level + slope * time) * time);
}

double SampleMarket::discount_factor(Date date) const {
    return value_of(must(discount({}, date)));
}

void SampleMarket::fix_daily(const MarketIndex& index, Date first) {
    // Weekends get fixings too, and the sine keeps rates between 0.046 and 0.054.
    for (Date date = first; date < today; date = date.add_days(1))
        fixing_store.insert(index, date, 0.05 + 0.004 * std::sin(date.serial()));
}

}  // namespace dravik
