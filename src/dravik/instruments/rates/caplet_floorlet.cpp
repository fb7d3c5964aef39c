/*
 * Builds a single caplet or floorlet from its accrual period. `build_using` resolves tenors in
 * order of dependence, first the accrual start, then the end, then fixing and payment, and passes
 * a dated copy to `build`, which fills in defaults and validates.
 */
#include "dravik/instruments/rates/caplet_floorlet.hpp"

#include "dravik/instruments/required_inputs.hpp"

namespace dravik {

Result<CapletFloorletTrade> MakeCapletFloorlet::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeCapletFloorlet", {accrual_start, accrual_end, fixing, payment}));
    DRAVIK_CHECK(check_required({{"Accrual start", accrual_start.date}, {"Accrual end", accrual_end.date}}));
    const Date start = *accrual_start.date;
    const Date end = *accrual_end.date;
    const Date fixing_date = fixing.date.value_or(start);
    const Date payment_date = payment.date.value_or(end);
    // Fixing may fall after the accrual start, even on the end date itself, but not later. Payment
    // on the end date is the earliest allowed, and a period of zero length is refused.
    if (start >= end || fixing_date > end || payment_date < end)
        return fail::invalid_value("Invalid caplet accrual, fixing, or payment dates");

    // These come after the date checks, so a bad date is reported before a missing identifier or
    // strike.
    DRAVIK_CHECK(check_required({{"Identifier", identifier},
                                 {"Market index", market_index},
                                 {"Currency", currency},
                                 {"Payoff type", payoff_type},
                                 {"Strike", strike}}));
    return CapletFloorletTrade{
        .identifier = *identifier,
        .strike = *strike,
        .market_index = *market_index,
        .fixing_date = fixing_date,
        .accrual_start = start,
        .accrual_end = end,
        .payment_date = payment_date,
        .payoff_type = *payoff_type,
        .day_counter = day_counter,
        .currency = *currency,
    };
}

Result<CapletFloorletTrade> MakeCapletFloorlet::build_using(const InstrumentMarket& market) const {
    const ScheduleConventions conventions{calendar, business_day_convention};
    DRAVIK_TRY(const Date start,
               resolve_date_or_tenor(accrual_start, market.evaluation_date(), "Accrual start", conventions));
    // The end counts from the resolved start and not from the evaluation date: a start of 3M and
    // an end of 6M describe a period of about six months that begins in three.
    DRAVIK_TRY(const Date end, resolve_date_or_tenor(accrual_end, start, "Accrual end", conventions));

    // The maker is const and may be used again with another market, so the resolved dates go into
    // a copy.
    MakeCapletFloorlet dated = *this;
    dated.accrual_start = start;
    dated.accrual_end = end;
    DRAVIK_CHECK(resolve_if_given(dated.fixing, start, "Fixing date", conventions));
    DRAVIK_CHECK(resolve_if_given(dated.payment, end, "Payment date", conventions));
    return dated.build();
}

}  // namespace dravik
