/*
 * Builds the discounted expected value of a loan one period at a time. `make` anchors the discount
 * and survival curves at the evaluation date, and `add` then folds a period into a tally of the
 * running value and the chances of no default and no prepayment. As `add` starts from the chances
 * left by the call before, one tally must see the periods in payment order. Readings are kept in
 * the period itself, so valuing it again at another rate goes back to the market only for what is
 * still absent.
 */
#include "dravik/pricers/loans/loan_outlook.hpp"

#include <algorithm>
#include <cmath>

#include "dravik/indices/rate_index.hpp"

namespace dravik {
namespace {

/// Interpolation may let a survival curve rise by this much.
constexpr double survival_tolerance = 1e-10;

/// One term of the index from the date on, with no regard to holidays.
Result<Real> observe_refinancing_benchmark(const MarketIndex& index, Date date, const InstrumentMarket& market) {
    DRAVIK_TRY(const RateIndex conventions, index.rate_index());
    DRAVIK_TRY(const Period term, tenor_of(conventions.frequency()));
    DRAVIK_TRY(const Date end, date.advance(term));
    return observe_index_rate({index, date, date, end}, market);
}

}  // namespace

Result<Real> LoanTally::finite_value() const {
    // One check at the end is enough, because a sum that has become infinite or NaN does not turn
    // finite again.
    if (!std::isfinite(value_of(value))) return fail::invalid_value("Nonfinite loan value");
    return value;
}

Result<Real> LoanOutlook::RebasedCurve::at(Date date) const {
    if (!curve) return Real(1.0);
    DRAVIK_TRY(const Real factor, curve->discount(date));
    // Makes the factor at the evaluation date 1: with a base of 0.98, a reading of 0.931 becomes
    // 0.95.
    return factor / base;
}

Result<LoanOutlook> LoanOutlook::make(const LoanTrade& loan, const LoanIndices& indices,
                                      const MarketDataResponse& market) {
    LoanOutlook outlook(loan, indices, market);
    RebasedCurve& discount = outlook.discount_;
    DRAVIK_TRY(discount.curve, market.discount_curve(indices.discount));
    DRAVIK_TRY(discount.base, discount.curve->discount(outlook.today_));

    RebasedCurve& survival = outlook.survival_;
    if (loan.credit_index) {
        DRAVIK_TRY(survival.curve, market.credit_curve(*loan.credit_index));
        DRAVIK_TRY(survival.base, survival.curve->discount(outlook.today_));
        // Later survival readings are divided by this base, so a zero, negative or nonfinite one
        // must stop here.
        if (!std::isfinite(value_of(survival.base)) || survival.base <= 0.0)
            return fail::invalid_value("Invalid loan survival anchor");
    }
    // A running loan opens at 1. With a later start the tally may open at 0.97, say, and the first
    // period's recovery then counts only the fall from 0.97.
    DRAVIK_TRY(outlook.opening_survival_, survival.at(std::max(loan.start_date(), outlook.today_)));
    return outlook;
}

Result<ExpectedFlows> LoanOutlook::add(LoanPeriod& period, LoanTally& tally) const {
    const Coupon& coupon = *period.coupon;
    LoanPeriod::Readings& readings = period.readings;
    if (!readings.survival) {
        DRAVIK_TRY(readings.survival, survival_.at(coupon.payment_date));
    }
    const Real survival = *readings.survival;
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(survival >= 0.0 && survival <= value_of(tally.survival) + survival_tolerance))
        return fail::invalid_value("Loan survival must be nonnegative and nonincreasing");

    const double balance = std::max(period.principal - period.redemption, 0.0);
    // The last period usually leaves no balance to prepay. A period whose accrual has ended but
    // whose payment is still ahead must be skipped as well, since its remaining interval is empty
    // and `period_probability` would reject it.
    const bool can_prepay = balance > 0.0 && coupon.accrual_end > today_;
    // With a benchmark the chance can depend on the coupon rate, which may have changed since the
    // last reading, so it is computed again.
    if (can_prepay && (!readings.prepayment || indices_.benchmark)) DRAVIK_CHECK(read_prepayment(period));
    const Real prepays = can_prepay ? *readings.prepayment : Real(0.0);
    if (!readings.discount) {
        DRAVIK_TRY(readings.discount, discount_.at(coupon.payment_date));
    }

    // For a principal of 100, redemption of 10, survival falling from 1 to 0.98, prepayment chance
    // of 0.05 and recovery of 0.4, the redemption is 9.8, the prepayment 90 * 0.05 * 0.98 = 4.41
    // and the recovery 0.02 * 40 = 0.8.
    const Real performing = tally.not_prepaid * survival;
    const Real interest = period.rate * (coupon.year_fraction * period.principal) * performing;
    const Real redemption = period.redemption * performing;
    const Real prepayment = balance * prepays * performing;
    const Real recovery = (tally.survival - survival) * (loan_.recovery * period.principal) * tally.not_prepaid;

    tally.value += (interest + redemption + prepayment + recovery) * *readings.discount;
    // Both chances change only after the flows are summed, because the flows need them as they
    // stood at the period's opening.
    tally.not_prepaid *= 1.0 - prepays;
    tally.survival = survival;
    return ExpectedFlows{value_of(performing), value_of(redemption), value_of(prepayment), value_of(recovery)};
}

Result<> LoanOutlook::read_prepayment(LoanPeriod& period) const {
    LoanPeriod::Readings& readings = period.readings;
    if (!readings.prepayment_period) {
        DRAVIK_TRY(readings.prepayment_period, prepayment_period(*period.coupon));
    }
    // Set on each call, as the stored interval and benchmark rate stay valid when a search changes
    // the period's rate.
    readings.prepayment_period->coupon_rate = period.rate;
    DRAVIK_TRY(readings.prepayment, period_probability(loan_.prepayment, *readings.prepayment_period));
    return {};
}

Result<PrepaymentPeriod> LoanOutlook::prepayment_period(const Coupon& coupon) const {
    PrepaymentPeriod period{.start = std::max(coupon.accrual_start, today_), .end = coupon.accrual_end};
    if (indices_.benchmark) {
        DRAVIK_TRY(period.benchmark_rate, observe_refinancing_benchmark(*indices_.benchmark, period.start, market_));
    }
    // A calendar month of any length is a twelfth, as in the market's single monthly mortality.
    DRAVIK_TRY(const Date month_later, period.start.advance(months(1)));
    // From 10 February to 10 March is thus 1/12, or 0.0833, and not 28/365, or 0.0767.
    period.year_fraction =
        month_later == period.end ? 1.0 / 12.0 : year_fraction(DayCounter::Actual365, period.start, period.end);
    return period;
}

}  // namespace dravik
