/*
 * Picks the unpaid coupons out of a loan's leg and copies each into a working period with its
 * fixing, rate, notional and redemptions. Both functions match the nth coupon of the leg to the
 * nth observation, so the two sequences must keep the same order and length. They also share one
 * test of what is unpaid, so the fixings requested belong to the periods valued later.
 */
#include "dravik/pricers/loans/loan_period.hpp"

#include <cstddef>

namespace dravik {
namespace {

/// Unlike a swap's, a loan's payment on the evaluation date has been made.
bool is_unpaid(const Cashflow& cashflow, const InstrumentMarket& market) {
    return payment_date_of(cashflow) > market.evaluation_date();
}

Real all_in_rate(const Cashflow& coupon, const std::optional<Real>& fixing) {
    // `value` and `std::get` throw, so a coupon of the first two types must come with a fixing,
    // and one of another type must have a fixed rate.
    if (const auto* floating = std::get_if<FloatingRateCoupon>(&coupon)) return floating->rate(fixing.value());
    if (const auto* bounded = std::get_if<OptionEmbeddedCoupon>(&coupon)) return bounded->rate(fixing.value());
    return std::get<FixedRateCoupon>(coupon).rate.rate;
}

}  // namespace

Result<std::vector<LoanPeriod>> unpaid_periods(const LoanTrade& loan, const InstrumentMarket& market) {
    std::vector<LoanPeriod> periods;
    periods.reserve(loan.observations.size());
    std::size_t coupons = 0;
    // Set at each coupon and kept for the redemptions that follow it. Redemptions ahead of the
    // first unpaid coupon are dropped, which also keeps `back` from being called on an empty
    // vector.
    bool is_in_unpaid_period = false;
    for (const Cashflow& cashflow : loan.leg.cashflows) {
        // By its place and not by its date: adjustment can move two payments to one day.
        if (const auto* redemption = std::get_if<Redemption>(&cashflow); redemption && is_in_unpaid_period)
            periods.back().redemption += redemption->amount;
        const Coupon* coupon = as<Coupon>(cashflow);
        if (!coupon) continue;
        // The counter moves for paid coupons too; otherwise, after three paid ones, the fourth
        // would take the first observation.
        const std::optional<IndexObservation>& observation = loan.observations.at(coupons++);
        is_in_unpaid_period = is_unpaid(cashflow, market);
        if (!is_in_unpaid_period) continue;

        std::optional<Real> fixing;
        if (observation) {
            DRAVIK_TRY(fixing, observe_index_rate(*observation, market));
        }
        periods.push_back({&cashflow, coupon, fixing, all_in_rate(cashflow, fixing), coupon->notional});
    }
    return periods;
}

std::vector<IndexObservation> past_observations(const LoanTrade& loan, const InstrumentMarket& market) {
    std::vector<IndexObservation> past;
    std::size_t coupons = 0;
    for (const Cashflow& cashflow : loan.leg.cashflows) {
        if (!as<Coupon>(cashflow)) continue;
        const std::optional<IndexObservation>& observation = loan.observations.at(coupons++);
        if (observation && is_unpaid(cashflow, market) && market.uses_fixing_of(observation->fixing_date))
            past.push_back(*observation);
    }
    return past;
}

}  // namespace dravik
