/*
 * Builds a `LoanTrade` from a maker's terms. `build` needs absolute dates and, for a loan with
 * instalments that opens on a floating coupon, a rate to size them at. `build_using` supplies both
 * from a market, working on a copy, and then calls `build`. From there the schedule feeds two
 * results that must line up period by period, the index observations and the leg, and the finished
 * trade is validated as a whole before it is returned.
 */
#include "dravik/instruments/loans/make_loan.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "dravik/core/text.hpp"
#include "dravik/indices/rate_index.hpp"
#include "dravik/instruments/loans/loan_schedule.hpp"
#include "dravik/instruments/required_inputs.hpp"

namespace dravik {
namespace {

using Observations = std::vector<std::optional<IndexObservation>>;

/// A loan's periods, each with the definition of its coupon.
struct CouponSchedule : LoanSchedule {
    // The last definition serves the periods beyond the list. With 3 definitions and 12 periods,
    // periods 2 to 11 share `definitions[2]`. The list must not be empty, or the subtraction would
    // wrap, and `coupon_schedule` sees to that.
    const CouponDefinition& definition(std::size_t period) const {
        return definitions[std::min(period, definitions.size() - 1)];
    }

    /// Null for a fixed coupon.
    const MarketIndex* index(std::size_t period) const {
        const auto* floating = std::get_if<FloatingRate>(&definition(period).rate());
        return floating ? &floating->market_index : nullptr;
    }

    /// Where the periods end that follow the same index as `first`.
    std::size_t end_of_run(std::size_t first) const {
        // Needs a floating period `first`, whose index is dereferenced below. Only the index is
        // compared, so a change of spread does not break the run or restart its resets, while a
        // fixed period ends it.
        std::size_t end = first + 1;
        while (end < period_count() && index(end) && *index(end) == *index(first))
            ++end;
        return end;
    }

    std::vector<CouponDefinition> definitions;
};

/// The first coupon, when the instalments wait for its fixing. Null otherwise.
const FloatingRate* unobserved_first_coupon(const MakeLoan& maker) {
    // The test for an empty list protects `front()` below, since this runs before
    // `coupon_schedule` refuses such a list. A loan that opens on a fixed coupon gives null even
    // if it floats later.
    if (maker.amortization_rate || maker.repayment.kind == RepaymentKind::Bullet || maker.coupons.empty())
        return nullptr;
    return std::get_if<FloatingRate>(&maker.coupons.front());
}

/// Makes the observations of a loan's resets, which it must be given in order.
class ResetObserver {
public:
    explicit ResetObserver(const MakeLoan& maker) : maker_(maker) {}

    Result<IndexObservation> observe(const MarketIndex& index, Date reset) {
        // A joint calendar counts day by day. Stepping on from the last fixing walks a lag of any length only once.
        const bool steps_on = last_reset_ && reset.days_since(*last_reset_) < maker_.fixing_lag;
        const Calendar& calendar = maker_.calendar;
        // When stepping on, the lag is passed as zero and the fixing date that results is replaced
        // below.
        DRAVIK_TRY(IndexObservation observation, loan_index_observation(index, reset, steps_on ? 0 : maker_.fixing_lag,
                                                                        maker_.index_tenor, calendar));
        if (steps_on) {
            // The fixing moves by as many business days as lie between the two resets, which keeps
            // the lag the same. If 21 lie between them, it moves on by 21. A repeated reset gives
            // 0 and so the same fixing.
            DRAVIK_TRY(const std::int32_t elapsed, calendar.business_days_between(*last_reset_, reset));
            DRAVIK_TRY(observation.fixing_date,
                       calendar.advance(last_fixing_, days(elapsed), BusinessDayConvention::Unadjusted));
        }
        // Kept after either route, so that the next reset can step on from this one. This is why
        // resets must come in ascending order.
        last_reset_ = reset;
        last_fixing_ = observation.fixing_date;
        return observation;
    }

private:
    const MakeLoan& maker_;
    std::optional<Date> last_reset_;
    Date last_fixing_;
};

Result<> check_resolved(const MakeLoan& maker) {
    if (maker.start.tenor || maker.maturity.tenor || !maker.prepayment_tenors.empty())
        return fail::unresolved_product(
            "MakeLoan has unresolved date tenors. Supply absolute start, maturity, and prepayment dates or call "
            "maker.build_using(&context)");
    // `build_using` clears this by setting `amortization_rate`, and the condition above by
    // resolving the tenors.
    if (unobserved_first_coupon(maker))
        return fail::unresolved_product(
            "MakeLoan needs an initial floating coupon observation for amortization. Set "
            "with_initial_amortization_rate(...), set the first coupon fixing, or call maker.build_using(&context)");
    return check_dates_resolved("MakeLoan", {maker.start, maker.maturity});
}

Result<> check_principal(const MakeLoan& maker) {
    // Must come first, because the lines below dereference these optional fields.
    DRAVIK_CHECK(check_required({{"Loan identifier", maker.identifier},
                                 {"Loan start date", maker.start.date},
                                 {"Loan maturity date", maker.maturity.date},
                                 {"Loan notional", maker.notional},
                                 {"Loan currency", maker.currency}}));
    const bool has_principal = std::isfinite(*maker.notional) && *maker.notional > 0.0;
    if (*maker.start.date >= *maker.maturity.date || trim(*maker.identifier).empty() || !has_principal)
        return fail::invalid_value("Invalid loan dates or principal");
    return {};
}

/// Checked on a fixed loan too, which has no use for them.
Result<> check_reset_terms(const MakeLoan& maker) {
    // The period itself is not used here. The call only makes an unsupported frequency fail.
    if (maker.fixing_frequency) DRAVIK_CHECK(loan_index_period(*maker.fixing_frequency));
    if (maker.index_tenor && maker.index_tenor->length <= 0)
        return fail::invalid_value("Loan index tenor must be positive");
    if (maker.fixing_lag < 0) return fail::invalid_value("Loan fixing lag must be nonnegative");
    return {};
}

Result<CouponSchedule> coupon_schedule(const MakeLoan& maker, Period payment_tenor) {
    DRAVIK_TRY(LoanSchedule periods, LoanSchedule::make(*maker.start.date, *maker.maturity.date, payment_tenor));
    if (maker.coupons.empty()) return fail::invalid_value("Loan requires at least one coupon definition");
    // Fewer coupons than periods are accepted, since the last one repeats, but a surplus coupon
    // would have no period to apply to.
    if (maker.coupons.size() > periods.period_count())
        return fail::invalid_value("Loan coupon list has {} entries for {} payment periods", maker.coupons.size(),
                                   periods.period_count());

    CouponSchedule schedule{std::move(periods)};
    schedule.definitions.reserve(maker.coupons.size());
    for (const CouponDefinition::Rate& rate : maker.coupons) {
        DRAVIK_TRY(CouponDefinition definition, CouponDefinition::make(rate));
        schedule.definitions.push_back(std::move(definition));
    }
    return schedule;
}

Result<Period> reset_tenor(const MakeLoan& maker, const MarketIndex& index) {
    DRAVIK_TRY(const RateIndex conventions, index.rate_index());
    const Frequency own = conventions.frequency();
    // An explicit fixing frequency wins. Otherwise a daily index resets with the payments, so on a
    // monthly loan it resets monthly, and another index keeps its own frequency.
    return loan_index_period(maker.fixing_frequency.value_or(own == Frequency::Daily ? maker.payment_frequency : own));
}

Result<Observations> index_observations(const MakeLoan& maker, const CouponSchedule& schedule) {
    // One observer serves all the runs, as their resets follow one another in date order.
    ResetObserver observer(maker);
    Observations observations;
    observations.reserve(schedule.period_count());
    while (observations.size() < schedule.period_count()) {
        // The number of observations made so far is also the next period to fill. For 12 fixed
        // periods and then 48 floating ones, the loop adds 12 empty entries one by one, then 48
        // observations in one run from period 12.
        const std::size_t first = observations.size();
        const MarketIndex* index = schedule.index(first);
        if (!index) {
            observations.emplace_back();
            continue;
        }
        DRAVIK_TRY(const Period tenor, reset_tenor(maker, *index));
        DRAVIK_TRY(const std::vector<Date> resets, schedule.reset_dates(first, schedule.end_of_run(first), tenor));
        for (const Date reset : resets) {
            DRAVIK_TRY(observations.emplace_back(), observer.observe(*index, reset));
        }
    }
    return observations;
}

/// A floating bullet loan has none, and needs none.
double sizing_rate(const MakeLoan& maker) {
    const auto* fixed = std::get_if<InterestRate>(&maker.coupons.front());
    // A given rate takes precedence even over a fixed first coupon. Reading `front()` relies on
    // `coupon_schedule` having run first in `build`.
    return maker.amortization_rate.value_or(fixed ? fixed->rate : 0.0);
}

Result<std::vector<double>> outstanding_principal(const MakeLoan& maker, const CouponSchedule& schedule) {
    // One rate sizes the whole loan, even if later coupons differ, while each period keeps its own
    // day counter. At 6% on Actual365, a 31-day period gets 0.06 * 31 / 365, about 0.0051.
    const double rate = sizing_rate(maker);
    std::vector<double> period_rates(schedule.period_count());
    for (std::size_t k = 0; k < period_rates.size(); ++k)
        period_rates[k] =
            rate * year_fraction(schedule.definition(k).day_counter(), schedule.dates[k], schedule.dates[k + 1]);
    return compute_loan_amortization(*maker.notional, period_rates, maker.repayment);
}

// Fixed coupons are passed over. The result is empty if no coupon floats or if two of them follow
// different indices.
std::optional<MarketIndex> only_index(std::span<const CouponDefinition::Rate> coupons) {
    std::optional<MarketIndex> index;
    for (const CouponDefinition::Rate& rate : coupons) {
        const auto* floating = std::get_if<FloatingRate>(&rate);
        if (!floating) continue;
        if (index && *index != floating->market_index) return std::nullopt;
        index = floating->market_index;
    }
    return index;
}

Result<Leg> loan_leg(const MakeLoan& maker, const CouponSchedule& schedule) {
    DRAVIK_TRY(const std::vector<double> outstanding, outstanding_principal(maker, schedule));
    Leg leg{.forward_index = only_index(maker.coupons),
            .first_payment_date = *maker.start.date,
            .asset_class = AssetClass::FixedIncome,
            .currency = *maker.currency};
    // Room for the advance, and for a coupon and a redemption in each period.
    leg.cashflows.reserve(2 * outstanding.size() + 1);
    leg.cashflows.emplace_back(Disbursement{*maker.notional, *maker.start.date});
    for (std::size_t k = 0; k < outstanding.size(); ++k) {
        const Date end = schedule.dates[k + 1];
        // Only the payment date is adjusted. Interest still accrues between the unadjusted
        // boundaries, so the periods stay contiguous as `validate` requires.
        DRAVIK_TRY(const Date paid, maker.calendar.adjust(end, maker.business_day_convention));
        DRAVIK_TRY(Cashflow coupon,
                   schedule.definition(k).checked_coupon({outstanding[k], schedule.dates[k], end, paid}));
        leg.cashflows.push_back(std::move(coupon));
        // The redemption follows its coupon and shares its payment date, both of which the audit
        // in `validate` insists on. Periods that repay nothing, as in a bullet loan before
        // maturity, get no redemption.
        if (const double repaid = redemption_in_period(outstanding, k); repaid > 0.0)
            leg.cashflows.emplace_back(Redemption{repaid, paid});
        leg.last_payment_date = paid;
    }
    return leg;
}

Result<> resolve_dates(MakeLoan& maker, const InstrumentMarket& market) {
    const ScheduleConventions conventions{maker.calendar, maker.business_day_convention};
    // Resolves the start before the prepayment tenors, which are counted from it.
    DRAVIK_CHECK(resolve_term(maker.start, maker.maturity, market, conventions));
    if (maker.prepayment_tenors.empty()) return {};

    CprCurve curve;
    // Taking the tenors out leaves the list empty, which `check_resolved` later demands.
    for (const auto& [tenor, cpr] : std::exchange(maker.prepayment_tenors, {})) {
        DRAVIK_TRY(const Date date, conventions.advance(*maker.start.date, tenor));
        curve.points.emplace_back(date, cpr);
    }
    // Replaces any prepayment model the maker already had.
    maker.prepayment = std::move(curve);
    return {};
}

}  // namespace

Result<LoanTrade> MakeLoan::build() const {
    DRAVIK_CHECK(check_resolved(*this));
    DRAVIK_CHECK(check_principal(*this));
    DRAVIK_TRY(const Period payment_tenor, loan_index_period(payment_frequency));
    DRAVIK_CHECK(check_reset_terms(*this));
    // Refuses an empty coupon list, so it must precede `sizing_rate` and the steps after it.
    DRAVIK_TRY(const CouponSchedule schedule, coupon_schedule(*this, payment_tenor));

    LoanTrade loan{.identifier = *identifier,
                   .notional = *notional,
                   .repayment = repayment,
                   .initial_amortization_rate = sizing_rate(*this),
                   .prepayment = prepayment,
                   .credit_index = credit_index,
                   .recovery = recovery};
    DRAVIK_TRY(loan.observations, index_observations(*this, schedule));
    DRAVIK_TRY(loan.leg, loan_leg(*this, schedule));
    DRAVIK_CHECK(validate_prepayment_model(prepayment));
    DRAVIK_CHECK(loan.validate());
    return loan;
}

Result<LoanTrade> MakeLoan::build_using(const InstrumentMarket& market) const {
    // The copy leaves the caller's maker with its tenors and without a sizing rate, so it can be
    // built again on another market.
    MakeLoan maker = *this;
    DRAVIK_CHECK(resolve_dates(maker, market));
    if (const FloatingRate* first = unobserved_first_coupon(maker)) {
        // A new observer has no earlier reset to step on from, so it counts the full lag back from
        // the start date.
        DRAVIK_TRY(const IndexObservation observation,
                   ResetObserver(maker).observe(first->market_index, *maker.start.date));
        DRAVIK_TRY(const double fixing, observe_loan_index_rate(observation, market));
        // Any payoff acts on the fixing before the spread is added. Without one, a fixing of 3%
        // and a spread of 2% size the instalments at 5%. `first` points into `maker.coupons`,
        // which this assignment leaves alone.
        maker.amortization_rate = (first->payoff ? first->payoff->evaluate(fixing) : fixing) + first->spread;
    }
    return maker.build();
}

}  // namespace dravik
