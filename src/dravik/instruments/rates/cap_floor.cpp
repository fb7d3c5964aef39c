/*
 * Splits a cap or floor into a strip of caplets or floorlets, one for each period of a generated
 * schedule. `build` checks the inputs, generates the dates and turns each neighbouring pair into
 * one option. `build_using` accepts tenors and applies the same conventions to them as the
 * schedule uses.
 */
#include "dravik/instruments/rates/cap_floor.hpp"

#include <cstddef>
#include <utility>

#include "dravik/instruments/required_inputs.hpp"

namespace dravik {
namespace {

// Both the schedule and the resolving of tenors take their conventions from here, so the default
// adjustment cannot differ between them.
ScheduleConventions conventions_of(const MakeCapFloor& maker) {
    return maker.schedule.adjusting_by_default(BusinessDayConvention::ModifiedFollowing);
}

// Start and maturity are dereferenced unchecked, so `build` must have verified them first.
Result<Schedule> schedule_of(const MakeCapFloor& maker) {
    const Frequency frequency = maker.frequency.value_or(Frequency::Quarterly);
    DRAVIK_TRY(const MakeSchedule settings, conventions_of(maker).between(*maker.start.date, *maker.maturity.date,
                                                                          frequency, DateGenerationRule::Backward));
    return settings.build();
}

CapletFloorletTrade caplet_of(const MakeCapFloor& maker, Date start, Date end) {
    const bool is_cap = maker.cap_floor_type == CapFloorType::Cap;
    // The identifier joins the parent's with the period's dates, so the options of one strip can
    // be told apart. Strike, index and currency are the same throughout the strip.
    return {
        .identifier = formatted("{}:{}-{}", *maker.identifier, start, end),
        .strike = Strike::absolute(*maker.strike),
        .market_index = *maker.market_index,
        .fixing_date = start,
        .accrual_start = start,
        .accrual_end = end,
        .payment_date = end,
        .payoff_type = is_cap ? CapletFloorletType::Caplet : CapletFloorletType::Floorlet,
        .day_counter = maker.rate_definition ? std::optional(maker.rate_definition->day_counter) : std::nullopt,
        .currency = *maker.currency,
    };
}

}  // namespace

Result<CapFloorTrade> MakeCapFloor::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeCapFloor", {start, maturity}));
    DRAVIK_CHECK(check_required({{"Notional", notional},
                                 {"Start date", start.date},
                                 {"Maturity date", maturity.date},
                                 {"Strike", strike},
                                 {"Currency", currency},
                                 {"Market index", market_index},
                                 {"Identifier", identifier},
                                 {"CapFloorType", cap_floor_type}}));
    DRAVIK_TRY(const Schedule periods, schedule_of(*this));
    const std::vector<Date>& dates = periods.dates;
    // This also protects the `reserve` below, where an empty list would make the unsigned size
    // minus one wrap to a huge number.
    if (dates.size() < 2) return fail::invalid_value("CapFloor schedule must have at least two dates");

    std::vector<CapletFloorletTrade> caplets;
    caplets.reserve(dates.size() - 1);
    // Each date but the first closes a period that the previous date opened, so five dates give
    // four caplets without gaps or overlaps.
    for (std::size_t i = 1; i < dates.size(); ++i)
        caplets.push_back(caplet_of(*this, dates[i - 1], dates[i]));
    // The ends come from the generated dates and not from the maker, so they agree with the first
    // caplet's start and the last one's end.
    return CapFloorTrade{
        .identifier = *identifier,
        .strike = Strike::absolute(*strike),
        .caplets = std::move(caplets),
        .market_index = *market_index,
        .start_date = dates.front(),
        .maturity_date = dates.back(),
        .cap_floor_type = *cap_floor_type,
        .currency = *currency,
    };
}

Result<CapFloorTrade> MakeCapFloor::build_using(const InstrumentMarket& market) const {
    return build_over_resolved_term(*this, market, conventions_of(*this));
}

}  // namespace dravik
