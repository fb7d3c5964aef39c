/*
 * Decides from the rules alone whether a calendar is open on a date. A weekday is open unless
 * `is_holiday` finds it in the calendar's rule lists or a country's own function says so; a
 * weekend is closed but for two exceptions. No result is kept here: the business-day tables ask
 * day by day while they fill a block, and again for each date outside their years.
 */
#include "dravik/time/calendars/calendar_rules.hpp"

#include "dravik/core/fault.hpp"
#include "dravik/time/calendars/americas.hpp"
#include "dravik/time/calendars/china.hpp"
#include "dravik/time/calendars/europe.hpp"
#include "dravik/time/calendars/japan.hpp"
#include "dravik/time/calendars/oceania.hpp"
#include "dravik/time/calendars/south_africa.hpp"
#include "dravik/time/calendars/south_korea.hpp"
#include "dravik/time/calendars/united_states.hpp"

namespace dravik {
namespace {

using enum CalendarId;

// The date is split into year, month, day and weekday once, for all the lists. The fold stops at
// the first list that matches, so a market that adds days to a common calendar just passes both
// lists.
template <class... Rules>
bool is_in(Date date, const Rules&... rules) {
    const holidays::Day day(date);
    return (day.is_any_of(rules) || ...);
}

bool is_holiday(CalendarId id, Date date) {
    using namespace holidays;
    // There is no default label, so that a compiler can warn of an enumerator that has no case.
    switch (id) {
        case NullCalendar:
        case WeekendsOnly: return false;
        case AustraliaSettlement: return is_in(date, australia, australia_settlement);
        case AustraliaASX: return is_in(date, australia);
        case BrazilSettlement: return is_in(date, brazil);
        case BrazilExchange: return is_in(date, brazil, brazil_exchange);
        case CanadaSettlement: return is_in(date, canada, canada_settlement);
        case CanadaTSX: return is_in(date, canada);
        case Chile: return is_in(date, chile);
        case ChinaSSE: return is_china_exchange_holiday(date);
        case ChinaIB: return is_china_interbank_holiday(date);
        case Denmark: return is_in(date, denmark);
        case Japan: return is_japan_holiday(date);
        case NewZealandWellington: return is_in(date, new_zealand, matariki, wellington_anniversary);
        case NewZealandAuckland: return is_in(date, new_zealand, matariki, auckland_anniversary);
        case Norway: return is_in(date, norway);
        case SouthAfrica: return is_in(date, south_africa);
        case SouthKoreaSettlement: return is_south_korea_holiday(date);
        case SouthKoreaKRX: return is_south_korea_holiday(date) || is_krx_closing_day(date);
        case Sweden: return is_in(date, sweden);
        case Switzerland: return is_in(date, switzerland);
        case TARGET: return is_in(date, target);
        case UnitedKingdom: return is_in(date, united_kingdom);
        case UnitedStatesSettlement: return is_united_states_holiday(date, Settlement);
        case UnitedStatesLiborImpact: return is_united_states_holiday(date, LiborImpact);
        case UnitedStatesNyse: return is_united_states_holiday(date, Nyse);
        case UnitedStatesNerc: return is_united_states_holiday(date, Nerc);
        case UnitedStatesFederalReserve: return is_united_states_holiday(date, FederalReserve);
        // Both ids follow the bond market's rules and so give equal answers, though each fills a
        // business-day table of its own.
        case UnitedStatesGovernmentBond:
        case UnitedStatesSofr: return is_united_states_holiday(date, Bonds);
    }
    // Reached only by a value that is no enumerator, such as one cast from an integer.
    throw Fault("unknown calendar");
}

}  // namespace

bool is_limited_to_easter_dates(CalendarId id) {
    switch (id) {
        case NullCalendar:
        case WeekendsOnly:
        case ChinaSSE:
        case ChinaIB:
        case Japan:
        case SouthKoreaSettlement:
        case SouthKoreaKRX:
        case UnitedKingdom:
        case UnitedStatesSettlement:
        case UnitedStatesLiborImpact:
        case UnitedStatesNerc:
        case UnitedStatesFederalReserve: return false;
        // A calendar not named above counts as limited, which includes a new one until it is
        // listed.
        default: return true;
    }
}

bool is_business_day_by_rule(CalendarId id, Date date) {
    // Holidays matter on weekdays only. With 25 December 2021 a Saturday, CanadaTSX is closed that
    // day as a weekend, and on Monday the 27th by the rule's observance.
    if (!is_weekend(date.weekday())) return !is_holiday(id, date);
    // The id is tested along with the working weekend, because ChinaSSE stays closed on those same
    // days.
    return id == NullCalendar || (id == ChinaIB && holidays::is_china_working_weekend(date));
}

}  // namespace dravik
