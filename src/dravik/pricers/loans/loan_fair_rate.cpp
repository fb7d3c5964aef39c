/*
 * Finds the rate or spread at which a loan is worth its advance, segment by segment, where a
 * segment is a run of periods on the same terms. Each segment is solved by bisection as if the
 * loan were repaid in full at its end, with the earlier segments at the rates already found. The
 * periods are rewritten in place and the tally of solved periods is carried forward, so the
 * segments must be solved in order and without gaps.
 */
#include "dravik/pricers/loans/loan_fair_rate.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "dravik/math/bisection.hpp"

namespace dravik {
namespace {

// The ends of the search. The message about failed convergence in `solve` spells them out and must
// change with them.
constexpr double lowest_rate = -0.05;
constexpr double highest_rate = 0.5;
/// These two are shares of the advance.
constexpr double par_tolerance = 1e-11;
// Compared with the change in par error across the whole bracket. A smaller change means that the
// level hardly moves the value.
constexpr double least_exposure = 1e-14;
constexpr int max_iterations = 100;
// Halving a bracket 0.55 wide 48 times leaves about 2e-15.
constexpr int feasibility_halvings = 48;

/// The periods from `first` up to `end`.
struct FairRateSegment {
    std::size_t first;
    std::size_t end;
};

/// Its index, if it has one, and the bits of its rate or spread.
std::pair<std::optional<MarketIndex>, std::uint64_t> terms_of(const LoanPeriod& period) {
    // Bits are compared in place of numbers, so only identical terms share a segment: 0.0 and -0.0
    // would be split.
    if (const auto* floating = std::get_if<FloatingRateCoupon>(period.cashflow))
        return {floating->market_index, std::bit_cast<std::uint64_t>(floating->spread)};
    return {std::nullopt, std::bit_cast<std::uint64_t>(std::get<FixedRateCoupon>(*period.cashflow).rate.rate)};
}

// Fixed rates of 3%, 3% and 4% give the segments 0 to 2 and 2 to 3, with the end left out. No
// periods give no segments.
std::vector<FairRateSegment> segments_of(std::span<const LoanPeriod> periods) {
    std::vector<FairRateSegment> segments;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        // A new segment starts empty, and the increment below then takes in period `i`.
        if (i == 0 || terms_of(periods[i]) != terms_of(periods[i - 1])) segments.push_back({i, i});
        ++segments.back().end;
    }
    return segments;
}

// The level is a spread over the fixing if there is one, and otherwise the whole rate: a fixing of
// 0.03 and a level of 0.01 give 0.04.
Real rate_at(const LoanPeriod& period, double level) {
    return period.fixing.value_or(0.0) + level;
}

/// Solves a loan's segments, which it must be given in order.
class FairRateSearch {
public:
    FairRateSearch(const LoanTrade& loan, const LoanOutlook& outlook, std::span<LoanPeriod> periods, double advance,
                   bool rebuilds_amortization)
        : loan_(loan),
          outlook_(outlook),
          periods_(periods),
          advance_(advance),
          rebuilds_amortization_(rebuilds_amortization),
          solved_tally_(outlook.opening_tally()) {}

    /// Leaves the segment's periods at the rate that it answers.
    Result<double> solve(FairRateSegment segment) {
        // Books the previous segment at its solved rates, which must happen before `segment_` is
        // replaced. On the first call that segment is empty and nothing is added.
        DRAVIK_CHECK(add_periods(segment_.first, segment_.end, solved_tally_));
        segment_ = segment;

        DRAVIK_TRY(const double upper, highest_feasible_level());
        DRAVIK_TRY(const double at_upper, par_error(upper));
        DRAVIK_TRY(const double at_lower, par_error(lowest_rate));
        // The bisection needs the level to matter. Without this test a flat error would be
        // searched to no purpose.
        if (std::abs(at_upper - at_lower) < least_exposure)
            return fail::solver("Loan segment has no identifiable rate exposure");

        const Bisection bracket{lowest_rate, upper, par_tolerance, max_iterations};
        DRAVIK_TRY(const BisectionResult found, bisection(bracket, [this](double level) { return par_error(level); }));
        if (found.max_iterations_reached) return fail::solver("Loan fair rate did not converge in [-5%, 50%]");
        // The last level that the search tried need not be the root, so the periods are set once
        // more. The next call books them as they stand.
        DRAVIK_CHECK(try_level(found.root));
        return found.root;
    }

private:
    /// Instalments are sized at the first coupon's rate alone, so no later segment moves them.
    bool moves_instalments() const { return rebuilds_amortization_ && segment_.first == 0; }

    // Fails when the schedule cannot be built at this level, which `highest_feasible_level` uses
    // as its test.
    Result<std::vector<double>> outstanding_at(double level) const {
        const double rate = value_of(rate_at(periods_.front(), level));
        std::vector<double> period_rates(periods_.size());
        std::ranges::transform(periods_, period_rates.begin(),
                               [rate](const LoanPeriod& period) { return rate * period.coupon->year_fraction; });
        return compute_loan_amortization(loan_.notional, period_rates, loan_.repayment);
    }

    /// Above it, an instalment would not cover the interest of a long month.
    Result<double> highest_feasible_level() const {
        if (!moves_instalments()) return highest_rate;
        // If even the lowest rate gives no schedule, there is nothing to bracket and that error is
        // passed on.
        DRAVIK_CHECK(outstanding_at(lowest_rate));
        if (outstanding_at(highest_rate)) return highest_rate;
        double feasible = lowest_rate;
        double infeasible = highest_rate;
        for (int halving = 0; halving < feasibility_halvings; ++halving) {
            const double middle = bracket_midpoint(feasible, infeasible);
            (outstanding_at(middle) ? feasible : infeasible) = middle;
        }
        // This end has always passed the test itself, so the search never starts from a level
        // without a schedule.
        return feasible;
    }

    // Rates change within the segment only. When the instalments move as well, principal and
    // redemption are rewritten for all periods, since later balances follow from the first rate.
    Result<> try_level(double level) {
        for (std::size_t i = segment_.first; i < segment_.end; ++i)
            periods_[i].rate = rate_at(periods_[i], level);
        if (!moves_instalments()) return {};

        DRAVIK_TRY(const std::vector<double> outstanding, outstanding_at(level));
        for (std::size_t i = 0; i < periods_.size(); ++i) {
            periods_[i].principal = outstanding[i];
            periods_[i].redemption = redemption_in_period(outstanding, i);
        }
        return {};
    }

    /// The segment's own, unless later periods are paid on the same day.
    std::size_t closing_period() const {
        const auto paid = [this](std::size_t period) { return periods_[period].coupon->payment_date; };
        std::size_t last = segment_.end - 1;
        // If the segment ends with period 4 and period 5 is paid on the same day, the answer is 5.
        while (last + 1 < periods_.size() && paid(last + 1) == paid(last))
            ++last;
        return last;
    }

    // The value of the loan if it were closed out at the end of the segment, relative to the
    // advance: 1,002,000 against 1,000,000 gives 0.002. The root is where this is zero.
    Result<double> par_error(double level) {
        DRAVIK_CHECK(try_level(level));
        const std::size_t last = closing_period();
        // Each trial works on a copy, so that one level leaves no trace in the next.
        LoanTally tally = solved_tally_;
        DRAVIK_CHECK(add_periods(segment_.first, last, tally));

        // Also a copy: the full balance is repaid in this trial alone, and the stored redemption
        // must survive for later segments.
        LoanPeriod closing = periods_[last];
        closing.redemption = closing.principal;
        // A tally that is already prepaid has no balance left to close, as in `add_periods`.
        if (!tally.is_prepaid()) DRAVIK_CHECK(outlook_.add(closing, tally));
        DRAVIK_TRY(const Real value, tally.finite_value());
        return value_of(value) / advance_ - 1.0;
    }

    Result<> add_periods(std::size_t first, std::size_t end, LoanTally& tally) {
        for (std::size_t i = first; i < end && !tally.is_prepaid(); ++i)
            DRAVIK_CHECK(outlook_.add(periods_[i], tally));
        return {};
    }

    const LoanTrade& loan_;
    const LoanOutlook& outlook_;
    std::span<LoanPeriod> periods_;
    /// The present value of the principal that is lent.
    double advance_;
    bool rebuilds_amortization_;
    // Empty at first, which makes the first `solve` book nothing.
    FairRateSegment segment_{0, 0};
    /// Of the periods before `segment_`.
    LoanTally solved_tally_;
};

// Dividing by today's factor restates the value as of the evaluation date: 1,000,000 with factors
// of 0.97 at the start and 0.99 today gives about 979,798.
Result<double> present_advance(const LoanTrade& loan, const MarketIndex& discount_index,
                               const MarketDataResponse& market) {
    DRAVIK_TRY(const CurveView* view, market.discount_curve(discount_index));
    DRAVIK_TRY(const double at_start, view->curve().discount(loan.start_date()));
    DRAVIK_TRY(const double today, view->curve().discount(market.evaluation_date()));
    return loan.notional * at_start / today;
}

// Messages count segments from one, while the requested target counts from zero.
Failure<> failure_in_segment(std::size_t segment, const CoreError& error) {
    return fail::solver("Loan fair-rate segment {}: {}", segment + 1, error);
}

}  // namespace

Result<double> loan_fair_rate(const LoanTrade& loan, const LoanIndices& indices, const MarketDataResponse& market,
                              std::uint64_t segment, bool rebuild_amortization) {
    // Valuation on the start date itself is allowed.
    if (market.evaluation_date() > loan.start_date())
        return fail::invalid_value("Loan fair rate requires valuation at or before origination");
    DRAVIK_TRY(std::vector<LoanPeriod> periods, unpaid_periods(loan, market));
    if (std::ranges::any_of(loan.leg.cashflows, as<OptionEmbeddedCoupon>))
        return fail::invalid_value("Loan fair rate does not support bounded coupons");
    DRAVIK_TRY(const double advance, present_advance(loan, indices.discount, market));
    const std::vector<FairRateSegment> segments = segments_of(periods);
    // This also catches a loan without unpaid periods, and it guarantees that the loop below
    // reaches its target.
    if (segment >= segments.size())
        return fail::invalid_value("Loan fair-rate target {} is out of range for {} segments (zero-based)", segment,
                                   segments.size());

    const Result<LoanOutlook> outlook = LoanOutlook::make(loan, indices, market);
    if (!outlook) return failure_in_segment(0, outlook.error());
    FairRateSearch search(loan, *outlook, periods, advance, rebuild_amortization);
    // Every segment before the target has to be solved too, because its rates enter the value that
    // the target is solved against. Later segments are left alone.
    for (std::size_t solving = 0;; ++solving) {
        const Result<double> rate = search.solve(segments[solving]);
        if (!rate) return failure_in_segment(solving, rate.error());
        if (solving == segment) return rate;
    }
}

}  // namespace dravik
