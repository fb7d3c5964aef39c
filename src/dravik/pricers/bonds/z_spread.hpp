#pragma once

#include <span>
#include <vector>

#include "dravik/pricers/bonds/settled_bond.hpp"
#include "dravik/termstructures/curve_view.hpp"

namespace dravik {

/// A bond's flows discounted to one date on a curve, and then at a Z-spread: a continuously compounded rate over the
/// year fractions of its own day counter.
class SpreadDiscounting {
public:
    static Result<SpreadDiscounting> to_date(Date date, std::span<const BondCashflow> cashflows, const CurveView& curve,
                                             DayCounter spread_day_counter);

    Real value_at(const Real& spread) const;
    Result<double> solve_z_spread(double dirty_value) const;

private:
    struct Payment {
        Real value_on_curve;
        double time;
    };

    std::vector<Payment> payments_;
};

}  // namespace dravik
