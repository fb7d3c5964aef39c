/*
 * Brings each flow to one date on the curve just once and then discounts it further at a spread.
 * value_at works in Real and so keeps the dependence on curve and spread, while solve_z_spread
 * drops to plain values with a slope for the root search.
 */
#include "dravik/pricers/bonds/z_spread.hpp"

#include "dravik/pricers/bonds/bond_root.hpp"

namespace dravik {

Result<SpreadDiscounting> SpreadDiscounting::to_date(Date date, std::span<const BondCashflow> cashflows,
                                                     const CurveView& curve, DayCounter spread_day_counter) {
    DRAVIK_TRY(const Real opening, curve.discount(date));
    SpreadDiscounting discounting;
    discounting.payments_.reserve(cashflows.size());
    for (const auto& [amount, payment_date] : cashflows) {
        DRAVIK_TRY(const Real factor, curve.discount(payment_date));
        // The ratio discounts from the payment to the given date only: factors of 0.90 and 0.96
        // give 0.9375, so 100 becomes 93.75.
        discounting.payments_.push_back(
            {amount * (factor / opening), year_fraction(spread_day_counter, date, payment_date)});
    }
    return discounting;
}

Real SpreadDiscounting::value_at(const Real& spread) const {
    Real total = 0.0;
    for (const auto& [value_on_curve, time] : payments_)
        total += value_on_curve * exp(spread * -time);
    return total;
}

Result<double> SpreadDiscounting::solve_z_spread(double dirty_value) const {
    const auto value_with_slope = [this](Fwd<double> spread) -> Result<Fwd<double>> {
        Fwd<double> total;
        for (const auto& [value_on_curve, time] : payments_)
            total += value_of(value_on_curve) * exp(spread * -time);
        return total;
    };
    return bond_root_solve(value_with_slope, dirty_value, {.lower = -0.05, .upper = 0.05, .floor = -10.0});
}

}  // namespace dravik
