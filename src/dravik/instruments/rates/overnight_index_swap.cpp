/*
 * Turns the terms of an overnight index swap into two dated coupon legs. `build` picks an anchor
 * date, checks the terms, has `resolve_dates` settle the effective and maturity dates, and then
 * lets `OisLegs` make a schedule and coupons for each leg. The legs end in
 * `OvernightIndexSwapTrade::make`, which checks currency, index and coupon kinds again, so legs
 * assembled elsewhere must meet the same conditions.
 */
#include "dravik/instruments/rates/overnight_index_swap.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "dravik/indices/rate_index.hpp"
#include "dravik/instruments/schedule_conventions.hpp"

namespace dravik {
namespace {

// Called by both `build` and `make`: in the first it stops an unsuitable index before any date or
// coupon is worked out, in the second it covers callers that bring their own legs.
Result<RateIndex> daily_overnight_index(const MarketIndex& market_index) {
    DRAVIK_TRY(const RateIndex index, market_index.rate_index());
    if (!index.is_overnight() || index.frequency() != Frequency::Daily)
        return fail::invalid_value("OIS requires a daily overnight rate index");
    return index;
}

// The emptiness test is needed because `all_of` is true for an empty range, so a leg without
// cashflows would otherwise count as fixed.
bool is_fixed_leg(const Leg& leg) {
    return !leg.cashflows.empty() && std::ranges::all_of(leg.cashflows, as<FixedRateCoupon>);
}

// The index is matched twice, on the leg and on each coupon, so one coupon on another index is
// enough to fail. A floating coupon without overnight conventions fails too, as does an empty leg.
bool is_overnight_leg_on(const Leg& leg, const MarketIndex& index) {
    const auto is_overnight_coupon = [&index](const Cashflow& cashflow) {
        const auto* coupon = as<FloatingRateCoupon>(cashflow);
        return coupon && coupon->overnight_conventions && coupon->market_index == index;
    };
    return !leg.cashflows.empty() && leg.forward_index == index &&
           std::ranges::all_of(leg.cashflows, is_overnight_coupon);
}

// NaN and infinities fail `isfinite`. The rate and the spread may be zero or negative, but the
// notional must be above zero because direction comes from the side. The tenor is not looked at
// here: `build` compares the resolved dates instead.
bool has_usable_numbers(const MakeOvernightIndexSwap& maker) {
    const OisConventions& conventions = maker.conventions;
    return std::isfinite(maker.notional) && maker.notional > 0.0 && std::isfinite(maker.rate) &&
           std::isfinite(maker.spread) && conventions.settlement_days >= 0 && conventions.payment_lag >= 0 &&
           conventions.overnight_conventions.lookback_days >= 0;
}

/// The two legs of one swap.
class OisLegs {
public:
    // The maker and its conventions are held by reference, so the maker must outlive this object.
    // `build` meets that by keeping it as a local over `*this`.
    OisLegs(const MakeOvernightIndexSwap& maker, RateIndex index, OisDates dates)
        : maker_(maker), conventions_(maker.conventions), index_(index), dates_(dates) {}

    Result<Leg> fixed() const {
        const DayCounter day_counter = conventions_.fixed_day_counter.value_or(index_.rate_definition().day_counter);
        // Simple interest does not compound within a period: 4% on 1,000,000 over a year fraction
        // of 0.5 pays 20,000.
        const InterestRate rate{maker_.rate, {day_counter, Compounding::Simple, conventions_.fixed_frequency}};
        // This leg follows the fixed calendar and frequency while the overnight leg follows the
        // schedule calendar and its own frequency, so the period ends of the two legs need not
        // coincide.
        DRAVIK_TRY(const Schedule periods, schedule(conventions_.fixed_frequency, conventions_.fixed_calendar));
        return leg(0, maker_.side, rate, periods.dates);
    }

    Result<Leg> overnight() const {
        const FloatingRate rate{.market_index = maker_.market_index,
                                .spread = maker_.spread,
                                .day_counter = conventions_.overnight_day_counter,
                                .overnight_conventions = conventions_.overnight_conventions};
        DRAVIK_TRY(const Schedule periods, schedule(conventions_.overnight_frequency, conventions_.schedule_calendar));
        // The maker's side belongs to the fixed leg, so this one takes the opposite.
        return leg(1, opposite(maker_.side), rate, periods.dates);
    }

private:
    Result<Schedule> schedule(Frequency frequency, const std::optional<Calendar>& calendar) const {
        // The business day convention is left unset on purpose of the next step:
        // `adjusting_by_default` fills it with the accrual convention. A termination convention
        // that is set survives that step, and an unset one becomes the accrual convention as well.
        const ScheduleConventions given{.calendar = calendar.value_or(index_.fixing_calendar()),
                                        .termination_convention = conventions_.termination_convention,
                                        .end_of_month = dates_.end_of_month};
        DRAVIK_TRY(MakeSchedule settings, given.adjusting_by_default(conventions_.accrual_convention)
                                              .between(dates_.effective_date, dates_.maturity_date, frequency,
                                                       conventions_.date_generation_rule));
        // Stub dates are not part of `ScheduleConventions`, so they must be put on the settings
        // after `between` and before `build`.
        settings.first_date = conventions_.first_date;
        settings.next_to_last_date = conventions_.next_to_last_date;
        return settings.build();
    }

    // The lag runs from the unlagged accrual end on the payment calendar. Adjusting afterwards
    // applies the payment convention to the lagged date, whatever the advance did with it.
    Result<Date> payment_date(const Calendar& calendar, Date accrual_end) const {
        const BusinessDayConvention convention = conventions_.payment_convention;
        DRAVIK_TRY(const Date lagged, calendar.advance(accrual_end, days(conventions_.payment_lag), convention));
        return calendar.adjust(lagged, convention);
    }

    Result<Leg> leg(std::size_t leg_index, TradeSide side, CouponDefinition::Rate rate,
                    const std::vector<Date>& dates) const {
        // Fewer than two dates bound no period. The test also keeps `front` and `back` below from
        // being called on an empty leg, and `dates.size() - 1` from wrapping around when there are
        // no dates.
        if (dates.size() < 2) return fail::invalid_value("Empty OIS schedule");
        DRAVIK_TRY(const CouponDefinition coupons, CouponDefinition::make(std::move(rate)));
        const Calendar payment_calendar = conventions_.payment_calendar.value_or(index_.fixing_calendar());

        Leg built{.discount_index = maker_.market_index,
                  .leg_index = leg_index,
                  .side = side,
                  .asset_class = AssetClass::InterestRate,
                  .currency = index_.currency()};
        built.cashflows.reserve(dates.size() - 1);
        // Each neighbouring pair of dates bounds one coupon, so five dates give four coupons.
        // Starting at 1 keeps `dates[i - 1]` in range.
        for (std::size_t i = 1; i < dates.size(); ++i) {
            DRAVIK_TRY(const Date paid, payment_date(payment_calendar, dates[i]));
            DRAVIK_TRY(Cashflow coupon, coupons.checked_coupon({maker_.notional, dates[i - 1], dates[i], paid}));
            built.cashflows.push_back(std::move(coupon));
        }
        built.describe_coupons(coupons);
        // These come from the finished coupons rather than the schedule, so they include the
        // payment lag.
        built.first_payment_date = payment_date_of(built.cashflows.front());
        built.last_payment_date = payment_date_of(built.cashflows.back());
        return built;
    }

    const MakeOvernightIndexSwap& maker_;
    const OisConventions& conventions_;
    RateIndex index_;
    OisDates dates_;
};

// The roll follows the direction of the shift, so that adjusting cannot undo it. With a Saturday
// and Sunday weekend, a Monday spot shifted by -1 day lands on Sunday: Preceding gives Friday,
// while Following would return to the Monday. A zero shift rolls forward.
Result<Date> effective_date_after(Date spot, Period forward_start, const Calendar& calendar) {
    DRAVIK_TRY(const Date start, spot.advance(forward_start));
    return calendar.adjust(
        start, forward_start.length < 0 ? BusinessDayConvention::Preceding : BusinessDayConvention::Following);
}

// The month-end rule applies only to tenors in months or years. One month from 28 February 2023 is
// 28 March, which the rule moves to 31 March if the calendar is open that day. A tenor of two
// weeks keeps its plain date.
Result<Date> maturity_after(Date effective_date, Period tenor, bool end_of_month, const Calendar& calendar) {
    DRAVIK_TRY(const Date maturity, effective_date.advance(tenor));
    const bool counts_months = tenor.units == TimeUnit::Months || tenor.units == TimeUnit::Years;
    if (end_of_month && counts_months) return calendar.end_of_month(maturity);
    return maturity;
}

}  // namespace

Result<OvernightIndexSwapTrade> OvernightIndexSwapTrade::make(std::string identifier, Leg fixed_leg, Leg overnight_leg,
                                                              MarketIndex market_index, Currency currency) {
    DRAVIK_TRY(const RateIndex index, daily_overnight_index(market_index));
    const bool in_index_currency =
        index.currency() == currency && fixed_leg.currency == currency && overnight_leg.currency == currency;
    // Since every cashflow has to be a coupon of the right kind, a leg that carries principal
    // flows is refused here.
    if (!in_index_currency || !is_fixed_leg(fixed_leg) || !is_overnight_leg_on(overnight_leg, market_index))
        return fail::invalid_value("OIS requires fixed and overnight coupon legs in its index currency");
    return OvernightIndexSwapTrade{
        std::move(identifier), {std::move(fixed_leg), std::move(overnight_leg)}, std::move(market_index), currency};
}

Result<OisDates> MakeOvernightIndexSwap::resolve_dates(Date anchor) const {
    DRAVIK_TRY(const RateIndex index, market_index.rate_index());
    // Two calendars are at work: this one counts the settlement lag, and the accrual calendar
    // adjusts the start and finds month ends. Both fall back to the index's fixing calendar.
    const Calendar settlement = conventions.settlement_calendar.value_or(index.fixing_calendar());
    const Calendar accrual = conventions.schedule_calendar.value_or(index.fixing_calendar());

    // Spot is worked out even when an effective date is given, so a failure here fails the call in
    // either case.
    DRAVIK_TRY(const Date spot,
               settlement.advance(anchor, days(conventions.settlement_days), BusinessDayConvention::Following));
    // A given effective date is taken as it stands, without a forward start or an adjustment.
    DRAVIK_TRY(const Date start,
               effective_date ? *effective_date
                              : effective_date_after(spot, conventions.forward_start.value_or(days(0)), accrual));
    // Without an explicit setting, a swap that starts on a month end of the accrual calendar is
    // taken to follow month ends.
    DRAVIK_TRY(const bool end_of_month,
               conventions.end_of_month ? *conventions.end_of_month : accrual.is_end_of_month(start));
    // A given maturity skips both the tenor and the month-end move, though the flag is still
    // passed on to the schedule.
    DRAVIK_TRY(const Date end, maturity_date ? *maturity_date : maturity_after(start, tenor, end_of_month, accrual));
    return OisDates{start, end, end_of_month};
}

Result<OvernightIndexSwapTrade> MakeOvernightIndexSwap::build() const {
    // The effective date can stand in as the anchor because `resolve_dates` then uses that date
    // itself and ignores the spot derived from it. A reference date that is set but empty still
    // wins here, and so counts as unresolved.
    const Date anchor = reference_date.value_or(effective_date.value_or(Date::EMPTY));
    if (anchor.is_empty())
        return fail::unresolved_product(
            "MakeOvernightIndexSwap has unresolved date inputs. Supply a reference or effective date and absolute "
            "coupon dates, or call maker.build_using(&context)");
    // An optional may be set and yet hold an empty date, which `resolve_dates` would take as
    // given. An unset optional compares unequal and passes.
    if (effective_date == Date::EMPTY || maturity_date == Date::EMPTY)
        return fail::invalid_value("MakeOvernightIndexSwap dates must not be empty");
    DRAVIK_TRY(const RateIndex index, daily_overnight_index(market_index));
    if (!has_usable_numbers(*this)) return fail::invalid_value("Invalid OIS notional, rate, or lag");
    DRAVIK_TRY(const OisDates dates, resolve_dates(anchor));
    // This catches a zero or negative tenor as well as given dates in the wrong order, before any
    // schedule is generated from them.
    if (dates.effective_date >= dates.maturity_date)
        return fail::invalid_value("OIS maturity must follow its effective date");

    const OisLegs legs(*this, index, dates);
    DRAVIK_TRY(Leg fixed, legs.fixed());
    DRAVIK_TRY(Leg overnight, legs.overnight());
    return OvernightIndexSwapTrade::make(identifier, std::move(fixed), std::move(overnight), market_index,
                                         index.currency());
}

}  // namespace dravik
