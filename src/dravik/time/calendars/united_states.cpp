/*
 * Decides whether a market of the United States keeps a holiday on a date, by searching one table
 * of rules. Each row pairs a rule with a mask of the markets that follow it. A holiday takes
 * several rows where markets differ in their dates or in the years they began, and the rows are
 * independent, so their order does not affect the answer.
 */
#include "dravik/time/calendars/united_states.hpp"

#include <algorithm>
#include <array>

#include "dravik/time/calendars/holiday_rule.hpp"

namespace dravik::holidays {
namespace {

constexpr unsigned all = Settlement | LiborImpact | Nyse | Bonds | Nerc | FederalReserve;
constexpr unsigned financial = all & ~Nerc;
// Settlement, Libor, bonds and the Federal Reserve. The exchange is left out because it can start
// later: it has its own row for the January holiday from 1998, against 1983 here.
constexpr unsigned federal = financial & ~Nyse;
// The Federal Reserve is not included, and no Friday row names it. Friday, December 31, 2021 is
// thus a holiday for these two markets but for no other.
constexpr unsigned banks = Settlement | LiborImpact;
constexpr unsigned securities = Nyse | Bonds;

// `markets` is an OR of `UnitedStatesMarket` bits, so it is a plain `unsigned` and not the enum.
struct Row {
    HolidayRule rule;
    unsigned markets;
};

// The rows for a Friday observe a holiday that falls on the Saturday.
constexpr auto rows = std::to_array<Row>({
    // New Year's Day
    {on(January, 1).observed(sunday_to_monday), all},
    {on(Friday, December, 31), banks},
    // Martin Luther King Day
    {first(Monday, January, 15).from(1983), federal},
    {first(Monday, January, 15).from(1998), Nyse},
    // Washington's Birthday
    {on(February, 22).observed(sunday_to_monday).until(1970), financial},
    {on(Friday, February, 21).until(1970), banks | securities},
    {first(Monday, February, 15).from(1971), financial},
    {good_friday, securities},
    // Memorial Day
    {on(May, 30).observed(sunday_to_monday).until(1970), all},
    {on(Friday, May, 29).until(1970), banks | securities},
    {first(Monday, May, 25).from(1971), all},
    // Juneteenth
    {on(June, 19).observed(sunday_to_monday).from(2022), financial},
    {on(Friday, June, 18).from(2022), banks | securities},
    // Independence Day
    {on(July, 4), all},
    {on(Monday, July, 5), all & ~LiborImpact},
    {on(Friday, July, 3), Settlement | securities},
    {on(Monday, July, 5).until(2014), LiborImpact},
    {on(Friday, July, 3).until(2014), LiborImpact},
    // Labor Day
    {first(Monday, September, 1), all},
    // Columbus Day
    {first(Monday, October, 8).from(1971), federal},
    // Veterans Day
    {on(November, 11).observed(sunday_to_monday).until(1970), federal},
    {on(Friday, November, 10).until(1970), banks},
    {first(Monday, October, 22).from(1971).until(1977), federal},
    {on(November, 11).observed(sunday_to_monday).from(1978), federal},
    {on(Friday, November, 10).from(1978), banks},
    // Thanksgiving
    {first(Thursday, November, 22), all},
    // Christmas
    {on(December, 25).observed(sunday_to_monday), all},
    {on(Friday, December, 24), banks | securities},
    // Closures for emergencies and presidents' funerals
    {on(September, 11).through(14).in(2001), Nyse},
    {on(June, 11).in(2004), securities},
    {on(January, 2).in(2007), Nyse},
    {on(October, 29).in(2012), Nyse},
    {on(October, 30).in(2012), securities},
    {on(December, 5).in(2018), securities},
    {on(January, 9).in(2025), Nyse},
});

}  // namespace

// Ordinary weekends match no row, so false does not by itself mean a business day.
bool is_united_states_holiday(Date date, UnitedStatesMarket market) {
    const Day day(date);
    // The cheap mask test comes first, so rules of other markets are never evaluated. For Monday,
    // July 5, 2021, `LiborImpact` finds no row, as its own rule for that day stops after 2014.
    return std::ranges::any_of(rows, [&](const Row& row) { return (row.markets & market) != 0 && day.is(row.rule); });
}

}  // namespace dravik::holidays
