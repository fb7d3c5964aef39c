/*
 * Turns a prepayment model into the chance of prepayment within one period: an overload of
 * `annual_cpr` gives the yearly rate, and `period_probability` scales it to the period's length.
 */
#include "dravik/pricers/loans/prepayment.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace dravik {
namespace {

Real annual_cpr(NoPrepayment, const PrepaymentPeriod&) {
    return 0.0;
}

Real annual_cpr(ConstantCpr model, const PrepaymentPeriod&) {
    return model.cpr;
}

Real annual_cpr(const CprCurve& curve, const PrepaymentPeriod& period) {
    // Finds the last point on or before the start, so the points must be sorted by date. With 5%
    // from 1 January and 8% from 1 July, a start on 1 July gives 8%; one before January gives 0.
    const auto later = std::ranges::upper_bound(curve.points, period.start, {}, &std::pair<Date, double>::first);
    return later == curve.points.begin() ? 0.0 : std::prev(later)->second;
}

Real annual_cpr(const Refinancing& model, const PrepaymentPeriod& period) {
    // A coupon of 6% against a benchmark of 4%, with a base of 5% and a multiplier of 10, gives
    // 25% unless the maximum is lower.
    const Real incentive = max(period.coupon_rate - period.benchmark_rate, Real(0.0));
    return min(model.base_cpr + model.incentive_multiplier * incentive, Real(model.maximum_cpr));
}

}  // namespace

Result<Real> period_probability(const PrepaymentModel& model, const PrepaymentPeriod& period) {
    if (!std::isfinite(period.year_fraction) || period.year_fraction < 0.0 || period.start >= period.end)
        return fail::invalid_value("Invalid prepayment interval");
    if (period.year_fraction == 0.0) return Real(0.0);

    const Real cpr = std::visit([&](const auto& held) { return annual_cpr(held, period); }, model);
    // The power has no finite slope here.
    if (cpr >= 1.0) return Real(1.0);
    // A CPR of 6% over a twelfth of a year gives about 0.51%.
    return 1.0 - pow(1.0 - cpr, period.year_fraction);
}

}  // namespace dravik
