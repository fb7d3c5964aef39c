/*
 * Gives each basic calendar a one-byte constant identity and a text to go with it. The holiday
 * rules switch on the value, and the business-day tables use it as an array index, so the values
 * have to run from 0 without gaps.
 */
#pragma once

#include <cstdint>

#include "dravik/core/enum_names.hpp"

namespace dravik {

/// The calendars that are not made of others. Unlike a `Calendar`, one can stand in a constant table.
enum class CalendarId : std::uint8_t {
    /// Every day is a business day.
    NullCalendar,
    WeekendsOnly,
    AustraliaSettlement,
    AustraliaASX,
    BrazilSettlement,
    BrazilExchange,
    CanadaSettlement,
    CanadaTSX,
    Chile,
    ChinaSSE,
    ChinaIB,
    Denmark,
    Japan,
    NewZealandWellington,
    NewZealandAuckland,
    Norway,
    SouthAfrica,
    SouthKoreaSettlement,
    SouthKoreaKRX,
    Sweden,
    Switzerland,
    TARGET,
    UnitedKingdom,
    UnitedStatesSettlement,
    UnitedStatesLiborImpact,
    UnitedStatesNyse,
    UnitedStatesGovernmentBond,
    UnitedStatesNerc,
    UnitedStatesFederalReserve,
    UnitedStatesSofr,
};

// One text for each enumerator, in the same order, so a new calendar goes at the same place in
// both lists. There are as many business-day tables as names here, and an id has to stay below
// that number to find its table.
constexpr auto names_of(CalendarId) {
    return names("NullCalendar", "WeekendsOnly", "Australia(Settlement)", "Australia(ASX)", "Brazil(Settlement)",
                 "Brazil(Exchange)", "Canada(Settlement)", "Canada(TSX)", "Chile(SSE)", "China(SSE)", "China(IB)",
                 "Denmark", "Japan", "NewZealand(Wellington)", "NewZealand(Auckland)", "Norway", "SouthAfrica",
                 "SouthKorea(Settlement)", "SouthKorea(KRX)", "Sweden", "Switzerland", "TARGET",
                 "UnitedKingdom(Settlement)", "UnitedStates(Settlement)", "UnitedStates(LiborImpact)",
                 "UnitedStates(Nyse)", "UnitedStates(GovernmentBond)", "UnitedStates(Nerc)",
                 "UnitedStates(FederalReserve)", "UnitedStates(Sofr)");
}

}  // namespace dravik
