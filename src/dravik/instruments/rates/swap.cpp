/*
 * Completes the terms of a fixed against floating swap from the standard swap of its index and
 * passes them to `build_swap_legs`. `build` works from absolute dates and looks the standard up by
 * the actual length between them. `build_using` has only the maturity's tenor to go by, so it
 * completes the schedule conventions from that through `swap_schedule` before the term is
 * resolved.
 */
#include "dravik/instruments/rates/swap.hpp"

#include <utility>

#include "dravik/indices/rate_index.hpp"
#include "dravik/instruments/rates/swap_legs.hpp"
#include "dravik/instruments/required_inputs.hpp"

namespace dravik {
namespace {

// Whatever is given wins: the standard only fills an unset business day convention, and the fixing
// calendar an unset calendar. The date generation rule and the end-of-month flag stay as given.
ScheduleConventions completed(const ScheduleConventions& given, const RateIndex& index,
                              const SwapConventions& standard) {
    ScheduleConventions schedule = given.adjusting_by_default(standard.business_day_convention);
    if (!schedule.calendar) schedule.calendar = index.fixing_calendar();
    return schedule;
}

}  // namespace

Result<ScheduleConventions> swap_schedule(const ScheduleConventions& given, const std::optional<MarketIndex>& index,
                                          std::optional<Period> tenor) {
    // This must precede the next step, which dereferences the index.
    DRAVIK_CHECK(check_required({{"Market index", index}}));
    DRAVIK_TRY(const RateIndex rate_index, index->rate_index());
    return completed(given, rate_index, rate_index.swap_conventions(tenor.value_or(years(1))));
}

Result<SwapTrade> MakeSwap::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeSwap", {start, maturity}));
    DRAVIK_CHECK(check_required({{"Notional", notional},
                                 {"Start date", start.date},
                                 {"Maturity date", maturity.date},
                                 {"Fixed rate", fixed_rate},
                                 {"Currency", currency},
                                 {"Market index", market_index},
                                 {"Identifier", identifier}}));
    DRAVIK_TRY(const RateIndex index, market_index->rate_index());
    // The standard is chosen by the distance in days, not by the tenor that was entered: 15
    // January 2024 to 15 January 2026 counts as 731 days. The dates must already be known to be
    // present.
    const SwapConventions standard = index.swap_conventions(days(maturity.date->days_since(*start.date)));

    // The frame's side is that of the first leg, so the fixed leg has to be passed first to
    // `build_swap_legs`; the floating leg then gets the opposite.
    const SwapFrame frame{*start.date, *maturity.date, completed(schedule, index, standard), AssetClass::InterestRate,
                          side};
    const SwapLeg fixed{*notional, *currency, fixed_leg_frequency.value_or(standard.fixed_leg_frequency),
                        InterestRate{*fixed_rate, rate_definition.value_or(standard.fixed_rate_definition)}};
    const SwapLeg floating{
        *notional, *currency, floating_leg_frequency.value_or(standard.floating_leg_frequency),
        SwapLeg::Floating{*market_index, spread, floating_day_counter.value_or(standard.floating_day_counter)}};
    DRAVIK_TRY(auto legs, build_swap_legs(frame, fixed, floating));
    return SwapTrade{*identifier, std::move(legs), *market_index, *currency};
}

Result<SwapTrade> MakeSwap::build_using(const InstrumentMarket& market) const {
    DRAVIK_TRY(const ScheduleConventions conventions, swap_schedule(schedule, market_index, maturity.tenor));
    return build_over_resolved_term(*this, market, conventions);
}

}  // namespace dravik
