/*
 * Turns the daily rates of an overnight coupon into one rate or one growth factor, taking stored
 * fixings for past days and the index's curve for the rest. overnight_rate first tries the short
 * way: a coupon that telescopes and uses no fixing is a single ratio of discount factors.
 * Otherwise DailyRates::observe lists the days, and either simple_interest or compounded_growth
 * walks through them. DailyRates holds references to the coupon and the market, so both must
 * outlive it.
 */
#include "dravik/instruments/cashflows/overnight_rate.hpp"

#include <cstddef>
#include <optional>
#include <utility>

#include "dravik/core/fault.hpp"
#include "dravik/indices/interest_rate.hpp"
#include "dravik/indices/rate_index.hpp"
#include "dravik/instruments/cashflows/index_projection.hpp"
#include "dravik/instruments/cashflows/overnight_schedule.hpp"
#include "dravik/time/calendar.hpp"

namespace dravik {
namespace {

Failure<> invalid_period() {
    return fail::invalid_value("Invalid overnight accrual period or lookback");
}

/// The days of one coupon, fixed or projected on one market.
class DailyRates {
public:
    static Result<DailyRates> observe(const IndexedCoupon& coupon, const OvernightCouponConventions& conventions,
                                      const InstrumentMarket& market) {
        DRAVIK_TRY(const RateIndex index, coupon.market_index.rate_index());
        DRAVIK_TRY(const bool is_one_ratio, telescopes(coupon, conventions));
        // Where the days from the evaluation date on are bound to make one ratio, only the earlier ones are listed.
        const bool lists_fixed_days =
            is_one_ratio && conventions == OvernightCouponConventions{} && market.uses_fixing_of(coupon.accrual_start);
        // The list is cut only when the evaluation date falls strictly inside the period.
        // Otherwise it reaches the accrual end, and compounded_growth finds no tail to add.
        DRAVIK_TRY(OvernightSchedule schedule, lists_fixed_days
                                                   ? overnight_observations_before(coupon, market.evaluation_date())
                                                   : overnight_observations(coupon, conventions));
        return DailyRates(coupon, index.rate_definition(), std::move(schedule), lists_fixed_days, market);
    }

    double total_weight() const {
        // A list cut at the evaluation date would give only part of the sum.
        ensure(!lists_fixed_days_, "the weights of every day are listed");
        double total = 0.0;
        for (const OvernightObservation& day : days())
            total += day.weight;
        return total;
    }

    Result<Real> simple_interest() const {
        ensure(!lists_fixed_days_, "the rates of every day are listed");
        FixingStore::Reader fixings(market_.fixings(), coupon_.market_index);
        Real total = 0.0;
        for (std::size_t i = 0; i < days().size(); ++i) {
            DRAVIK_TRY(const Real interest, interest_of(i, fixings));
            total = total + interest;
        }
        return total;
    }

    Result<Real> compounded_growth(double daily_spread) const {
        FixingStore::Reader fixings(market_.fixings(), coupon_.market_index);
        Real total = 1.0;
        for (std::size_t i = 0; i < days().size();) {
            // A daily spread adds a term to each day's factor, and the product is then no longer a
            // ratio of discount factors, so every day is taken singly.
            const std::size_t run_end = daily_spread == 0.0 ? end_of_telescoping_run(i) : i;
            // An end equal to i means no run starts here, and the day is compounded alone. Either
            // branch advances i, so the loop ends.
            if (run_end > i) {
                DRAVIK_TRY(const Real growth,
                           projection_.growth(days()[i].observation_date, days()[run_end - 1].observation_end));
                total = total * growth;
                i = run_end;
            } else {
                DRAVIK_TRY(const Real interest, interest_of(i, fixings));
                // Interest of 0.0001 and a spread of 0.0036 over a weight of 1/360 give a factor
                // of 1.00011.
                total = total * (1.0 + (interest + daily_spread * days()[i].weight));
                ++i;
            }
        }
        // The coupon telescopes, so its accrual ends on the business day where its last day would end.
        if (const Date first_unlisted = days().back().observation_end;
            lists_fixed_days_ && first_unlisted < coupon_.accrual_end) {
            // If the listed days end on 10 March and the accrual on 30 June, this one ratio covers
            // everything between.
            DRAVIK_TRY(const Real growth, projection_.growth(first_unlisted, coupon_.accrual_end));
            total = total * growth;
        }
        return total;
    }

private:
    DailyRates(const IndexedCoupon& coupon, RateDefinition quoted_as, OvernightSchedule schedule, bool lists_fixed_days,
               const InstrumentMarket& market)
        : coupon_(coupon),
          market_(market),
          quoted_as_(quoted_as),
          schedule_(std::move(schedule)),
          lists_fixed_days_(lists_fixed_days),
          first_projected_(market.anchor_fixings() ? market.evaluation_date() : days().front().observation_date),
          projection_(coupon.market_index, market, first_projected_) {}

    const std::vector<OvernightObservation>& days() const { return schedule_.observations; }

    // Measured with the coupon's day counter, as the weights are, so that the two can be compared.
    double length_of(const OvernightObservation& day) const {
        return year_fraction(coupon_.day_counter, day.observation_date, day.observation_end);
    }

    /// Projected days that earn their own rate for its whole length multiply to one ratio of discount factors.
    std::size_t end_of_telescoping_run(std::size_t i) const {
        // Days before the first projected one earn stored fixings, which the curve does not
        // reproduce.
        if (days()[i].observation_date < first_projected_) return i;
        // Exact equality works because a full day's weight comes from the same year fraction of
        // the same dates. A Friday rate running to Monday in a coupon that ends on Saturday weighs
        // 1/360 against a length of 3/360 under Actual/360, and so ends the run. Days from
        // observed_count on are left out because they take their rate from another day.
        while (i < schedule_.observed_count && days()[i].weight == length_of(days()[i]))
            ++i;
        return i;
    }

    /// `fixings` reads the market's fixings of the coupon's index.
    Result<double> fixed_interest(const OvernightObservation& day, FixingStore::Reader& fixings) const {
        const std::optional<double> fixing = fixings.find(day.observation_date);
        if (!fixing)
            return fail::not_found("Missing {} overnight fixing for {}", coupon_.market_index, day.observation_date);
        // Uses the index's own day counter, not the coupon's: a fixing of 0.036 under Actual/360
        // earns 0.0003 from Friday to Monday.
        if (quoted_as_.compounding == Compounding::Simple)
            return *fixing * year_fraction(quoted_as_.day_counter, day.observation_date, day.observation_end);
        const InterestRate rate{*fixing, quoted_as_};
        DRAVIK_TRY(const double growth, rate.compound_factor(day.observation_date, day.observation_end));
        return growth - 1.0;
    }

    /// What the index earns on 1 from the observation's date to its end.
    Result<Real> index_interest(const OvernightObservation& day, FixingStore::Reader& fixings) const {
        if (day.observation_date < first_projected_) {
            DRAVIK_TRY(const double interest, fixed_interest(day, fixings));
            return Real(interest);
        }
        DRAVIK_TRY(const Real growth, projection_.growth(day.observation_date, day.observation_end));
        return growth - 1.0;
    }

    /// The day's rate times its weight.
    Result<Real> interest_of(std::size_t i, FixingStore::Reader& fixings) const {
        const OvernightObservation& source = schedule_.rate_source(i);
        DRAVIK_TRY(const Real interest, index_interest(source, fixings));
        // The source's interest is rescaled to the weight of day i: 0.0003 earned over 3/360
        // becomes 0.0001 for a weight of 1/360.
        const double length = length_of(source);
        // Under 30/360 a day can have no length and hence no rate. It still earns what the index does.
        return length == 0.0 ? interest : interest * (days()[i].weight / length);
    }

    const IndexedCoupon& coupon_;
    const InstrumentMarket& market_;
    RateDefinition quoted_as_;
    // This member, first_projected_ and projection_ must stay declared in this order. Members are
    // initialized in order of declaration, and each of the latter two is computed from the one
    // before it. The schedule must hold at least one day, since its front is read.
    OvernightSchedule schedule_;
    /// Whether the schedule holds only the days observed before the evaluation date, and those after are projected as
    /// one ratio.
    bool lists_fixed_days_;
    // With anchored fixings this is the evaluation date, and the projection has no delay. Without
    // them it is the first observed day, so no fixing is read, and a coupon that began in the past
    // is projected with delayed dates.
    Date first_projected_;
    IndexProjection projection_;
};

}  // namespace

Result<bool> telescopes(const IndexedCoupon& coupon, const OvernightCouponConventions& conventions) {
    DRAVIK_TRY(const RateIndex index, coupon.market_index.rate_index());
    // Without a lookback a shift moves nothing.
    if (conventions != OvernightCouponConventions{.observation_shift = conventions.observation_shift}) return false;
    const Calendar calendar = index.fixing_calendar();
    // An end that is not a business day falls inside the span of a daily rate, which then counts
    // for only part of its length and breaks the ratio.
    DRAVIK_TRY(const bool opens_on_business_day, calendar.is_business_day(coupon.accrual_start));
    DRAVIK_TRY(const bool closes_on_business_day, calendar.is_business_day(coupon.accrual_end));
    return opens_on_business_day && closes_on_business_day;
}

Result<Real> overnight_rate(const IndexedCoupon& coupon, const OvernightCouponConventions& conventions,
                            const InstrumentMarket& market) {
    DRAVIK_TRY(const bool is_one_ratio, telescopes(coupon, conventions));
    // Keeps the divisions by the year fraction below from meeting zero or a negative length.
    if (coupon.year_fraction <= 0.0) return invalid_period();
    if (is_one_ratio && !market.uses_fixing_of(coupon.accrual_start)) {
        const IndexProjection projection(coupon.market_index, market, coupon.accrual_start);
        DRAVIK_TRY(const Real growth, projection.growth(coupon.accrual_start, coupon.accrual_end));
        // A growth of 1.0125 over a year fraction of 0.25 is a rate of 0.05.
        return (growth - 1.0) / coupon.year_fraction;
    }

    DRAVIK_TRY(const DailyRates rates, DailyRates::observe(coupon, conventions, market));
    // With a shift the weights are measured over the observed days, so their sum is the matching
    // divisor rather than the length of the accrual period.
    const double length = conventions.observation_shift ? rates.total_weight() : coupon.year_fraction;
    if (length <= 0.0) return invalid_period();
    if (conventions.averaging == OvernightAveraging::Simple) {
        DRAVIK_TRY(const Real interest, rates.simple_interest());
        return interest / length;
    }
    const double daily_spread = conventions.compound_spread_daily ? coupon.spread : 0.0;
    DRAVIK_TRY(const Real growth, rates.compounded_growth(daily_spread));
    // A growth of 1.011 over 0.25 is 0.044; less a daily spread of 0.004 it is 0.04.
    return (growth - 1.0) / length - daily_spread;
}

Result<Real> overnight_growth(const IndexedCoupon& coupon, const InstrumentMarket& market) {
    // Default conventions are used whatever the coupon's own spread. When all days are projected
    // at full weight, the walk itself comes down to one ratio.
    DRAVIK_TRY(const DailyRates rates, DailyRates::observe(coupon, {}, market));
    return rates.compounded_growth(0.0);
}

}  // namespace dravik
