/*
 * Builds a European swaption by first building its underlying swap through `MakeSwap`, so the
 * swap's own checks and defaults apply. `build_using` resolves the expiry, the start and the
 * maturity in that order on a copy, and then calls `build`.
 */
#include "dravik/instruments/rates/swaption.hpp"

#include <utility>

#include "dravik/instruments/required_inputs.hpp"

namespace dravik {

Result<EuropeanSwaptionTrade> MakeSwaption::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeSwaption", {expiry, start, maturity}));
    DRAVIK_CHECK(check_required({{"Strike", strike},
                                 {"Expiry", expiry.date},
                                 {"Identifier", identifier},
                                 {"Market index", market_index},
                                 {"Currency", currency},
                                 {"Swap tenor date", maturity.date}}));
    // The side is left at its default, which makes the underlying receive the strike. The notional
    // is not among the inputs checked above, so a missing one is reported by `swap.build()`.
    // Without a start date the swap begins on the expiry.
    const MakeSwap swap{
        .identifier = *identifier + "_underlying",
        .market_index = market_index,
        .currency = currency,
        .notional = notional,
        .fixed_rate = strike,
        .start = start.date.value_or(*expiry.date),
        .maturity = maturity,
        .schedule = schedule,
        .rate_definition = rate_definition,
        .fixed_leg_frequency = fixed_leg_frequency,
        .floating_leg_frequency = floating_leg_frequency,
        .floating_day_counter = floating_day_counter,
    };
    DRAVIK_TRY(SwapTrade underlying, swap.build());
    return EuropeanSwaptionTrade{*identifier,  std::move(underlying), *market_index, *strike,
                                 *expiry.date, swaption_type,         *currency};
}

Result<EuropeanSwaptionTrade> MakeSwaption::build_using(const InstrumentMarket& market) const {
    // These conventions serve only to date the inputs. The copy keeps the schedule as given, and
    // `MakeSwap::build` completes it again from the resolved dates.
    DRAVIK_TRY(const ScheduleConventions conventions, swap_schedule(schedule, market_index, maturity.tenor));
    MakeSwaption dated = *this;
    // Each date is the base of the next. Evaluated on 15 January 2024, an expiry of 1Y and a
    // maturity of 5Y without a start give 15 January 2025 and 15 January 2030 before adjustment.
    DRAVIK_TRY(dated.expiry, resolve_date_or_tenor(expiry, market.evaluation_date(), "Expiry", conventions));
    DRAVIK_CHECK(resolve_if_given(dated.start, *dated.expiry.date, "Underlying start", conventions));
    const Date swap_start = dated.start.date.value_or(*dated.expiry.date);
    DRAVIK_TRY(dated.maturity, resolve_date_or_tenor(maturity, swap_start, "Underlying maturity", conventions));
    return dated.build();
}

}  // namespace dravik
