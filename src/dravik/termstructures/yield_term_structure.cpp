/*
 * Supplies the forward-rate behaviour that a curve has unless it overrides it, and the failure for
 * a discount factor that is not finite and positive.
 */
#include "dravik/termstructures/yield_term_structure.hpp"

#include <cmath>
#include <utility>

#include "dravik/termstructures/forward_rate.hpp"

namespace dravik {

YieldTermStructure::YieldTermStructure(Date reference_date, DayCounter day_counter,
                                       std::vector<std::string> pillar_labels)
    : reference_date_(reference_date), day_counter_(day_counter), pillar_labels_(std::move(pillar_labels)) {}

Result<double> YieldTermStructure::forward_rate(Date start, Date end, Compounding compounding,
                                                Frequency frequency) const {
    return forward_rate_from(*this, *this, start, end, compounding, frequency).map([](Real rate) {
        return value_of(rate);
    });
}

Result<> YieldTermStructure::check_forward_period(Date, Date) const {
    return {};
}

Result<double> YieldTermStructure::forward_rate_at_times(double start, double end) const {
    constexpr double instant = 1e-6;
    // Times this close would divide rounding error by almost nothing, so the end factor is read
    // 1e-6 after the start and the growth is divided by that same 1e-6.
    const bool coincide = std::abs(end - start) < 1e-10;
    DRAVIK_TRY(const double at_start, discount_at_time(start));
    DRAVIK_TRY(const double at_end, discount_at_time(coincide ? start + instant : end));
    // Factors of 0.98 at time 1.0 and 0.96 at 1.5 give (0.98 / 0.96 - 1) / 0.5, about 0.0417.
    return (at_start / at_end - 1.0) / (coincide ? instant : end - start);
}

Failure<> YieldTermStructure::unusable_factor() {
    return fail::invalid_value("Zero curve discount factor must be finite and positive");
}

}  // namespace dravik
