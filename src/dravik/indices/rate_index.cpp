/*
 * Holds the market conventions of every interest-rate index in one compile-time table and answers
 * queries from it. `MarketIndex::rate_index` uses the enumerator as a row number and hands out a
 * `RateIndex` that points at the row, and the accessors read through that pointer. The table must
 * therefore follow the order of the enumerators, which a static assertion checks. Swap terms come
 * from the same row, except for a fixed-leg frequency that may have to be worked out from the
 * tenor.
 */
#include "dravik/indices/rate_index.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

namespace dravik {

// Defined here and only declared in the header, so the layout can change without touching callers.
// The table fills the fields by position, so reordering them means reordering every row.
struct RateIndex::Conventions {
    struct Swap {
        RateDefinition fixed_rate;
        // Absent where the frequency depends on the swap's tenor; `swap_conventions` then works it
        // out.
        std::optional<Frequency> fixed_leg;
        Frequency floating_leg;
        std::int32_t settlement_days;
    };

    StandardIndex index;
    Currency currency;
    CalendarId fixing_calendar;
    RateDefinition rate;
    std::int32_t fixing_days;
    Frequency frequency;
    bool is_overnight;
    Swap swap;
};

namespace {

using enum CalendarId;
using enum Currency;
using enum Frequency;
using enum StandardIndex;

constexpr RateDefinition act360{DayCounter::Actual360, Compounding::Simple, Annual};
constexpr RateDefinition act365{DayCounter::Actual365, Compounding::Simple, Annual};
// Simple growth ignores the frequency, so this yields the same factors as `act365`, though the two
// definitions compare unequal.
constexpr RateDefinition act365_semi{DayCounter::Actual365, Compounding::Simple, Semiannual};
constexpr RateDefinition thirty360{DayCounter::Thirty360, Compounding::Simple, Annual};
// The only compounded definition here, so its `Annual` takes part in the result: growth is (1 +
// rate) to the power of the time.
constexpr RateDefinition bus252{DayCounter::Business252, Compounding::Compounded, Annual};

// These names keep the positional flag and the absent frequency readable in the rows below.
constexpr bool overnight = true;
constexpr bool term = false;
constexpr auto by_tenor = std::nullopt;

// The EURIBOR6m row, for example, reads: euro, TARGET calendar, Actual360 simple interest, 2
// fixing days, a six-month term, not overnight; its swap pays a Thirty360 fixed leg annually
// against a semiannual floating leg and settles in 2 days. The array has static storage, so
// pointers to its rows stay valid while the program runs.
constexpr auto rate_indices = std::to_array<RateIndex::Conventions>({
    {FedFunds, USD, UnitedStatesFederalReserve, act360, 0, Daily, overnight, {act360, Annual, Annual, 2}},
    {CDI, BRL, BrazilSettlement, bus252, 0, Daily, overnight, {bus252, Once, Once, 0}},
    {DESTR, DKK, Denmark, act360, 0, Daily, overnight, {act360, Annual, Annual, 2}},
    {KOFR, KRW, SouthKoreaSettlement, act365, 0, Daily, overnight, {act365, Annual, Annual, 2}},
    {ZARONIA, ZAR, SouthAfrica, act365, 0, Daily, overnight, {act365, Annual, Annual, 2}},
    {BBSW1m, AUD, AustraliaSettlement, act365, 0, Monthly, term, {act365, by_tenor, Monthly, 1}},
    {BBSW2m, AUD, AustraliaSettlement, act365, 0, Bimonthly, term, {act365, by_tenor, Bimonthly, 1}},
    {BBSW3m, AUD, AustraliaSettlement, act365, 0, Quarterly, term, {act365, by_tenor, Quarterly, 1}},
    {BBSW4m, AUD, AustraliaSettlement, act365, 0, EveryFourthMonth, term, {act365, by_tenor, EveryFourthMonth, 1}},
    {BBSW6m, AUD, AustraliaSettlement, act365, 0, Semiannual, term, {act365, by_tenor, Semiannual, 1}},
    {BKBM1m, NZD, NewZealandWellington, act365, 0, Monthly, term, {act365, Semiannual, Monthly, 2}},
    {BKBM2m, NZD, NewZealandWellington, act365, 0, Bimonthly, term, {act365, Semiannual, Bimonthly, 2}},
    {BKBM3m, NZD, NewZealandWellington, act365, 0, Quarterly, term, {act365, Semiannual, Quarterly, 2}},
    {BKBM4m, NZD, NewZealandWellington, act365, 0, EveryFourthMonth, term, {act365, Semiannual, EveryFourthMonth, 2}},
    {BKBM6m, NZD, NewZealandWellington, act365, 0, Semiannual, term, {act365, Semiannual, Semiannual, 2}},
    {NIBOR1m, NOK, Norway, act360, 2, Monthly, term, {thirty360, Annual, Monthly, 2}},
    {NIBOR3m, NOK, Norway, act360, 2, Quarterly, term, {thirty360, Annual, Quarterly, 2}},
    {NIBOR6m, NOK, Norway, act360, 2, Semiannual, term, {thirty360, Annual, Semiannual, 2}},
    {NIBOR12m, NOK, Norway, act360, 2, Annual, term, {thirty360, Annual, Annual, 2}},
    {SHIBOR1d, CNY, ChinaIB, act360, 0, Daily, term, {act365, Quarterly, Daily, 2}},
    {SHIBOR1w, CNY, ChinaIB, act360, 1, Weekly, term, {act365, Quarterly, Weekly, 2}},
    {SHIBOR2w, CNY, ChinaIB, act360, 1, Biweekly, term, {act365, Quarterly, Biweekly, 2}},
    {SHIBOR1m, CNY, ChinaIB, act360, 1, Monthly, term, {act365, Quarterly, Monthly, 2}},
    {SHIBOR3m, CNY, ChinaIB, act360, 1, Quarterly, term, {act365, Quarterly, Quarterly, 2}},
    {SHIBOR6m, CNY, ChinaIB, act360, 1, Semiannual, term, {act365, Quarterly, Semiannual, 2}},
    {SHIBOR12m, CNY, ChinaIB, act360, 1, Annual, term, {act365, Quarterly, Annual, 2}},
    {EURIBOR1w, EUR, TARGET, act360, 2, Weekly, term, {thirty360, Annual, Weekly, 2}},
    {SOFR, USD, UnitedStatesSofr, act360, 1, Daily, overnight, {act360, Annual, Annual, 2}},
    {SOFRCompounded, USD, UnitedStatesSofr, act360, 1, Daily, overnight, {act360, Annual, Annual, 2}},
    {TermSOFR1m, USD, UnitedStatesSofr, act360, 1, Monthly, term, {act360, Semiannual, Monthly, 2}},
    {TermSOFR3m, USD, UnitedStatesSofr, act360, 1, Quarterly, term, {act360, Semiannual, Quarterly, 2}},
    {TermSOFR6m, USD, UnitedStatesSofr, act360, 1, Semiannual, term, {act360, Semiannual, Semiannual, 2}},
    {TermSOFR12m, USD, UnitedStatesSofr, act360, 1, Annual, term, {act360, Semiannual, Annual, 2}},
    {ESTR, EUR, TARGET, act360, 1, Daily, overnight, {act360, Annual, Annual, 2}},
    {EURIBOR1m, EUR, TARGET, act360, 2, Monthly, term, {thirty360, Annual, Monthly, 2}},
    {EURIBOR3m, EUR, TARGET, act360, 2, Quarterly, term, {thirty360, Annual, Quarterly, 2}},
    {EURIBOR6m, EUR, TARGET, act360, 2, Semiannual, term, {thirty360, Annual, Semiannual, 2}},
    {EURIBOR12m, EUR, TARGET, act360, 2, Annual, term, {thirty360, Annual, Annual, 2}},
    {SONIA, GBP, UnitedKingdom, act365, 0, Daily, overnight, {act365, Annual, Annual, 0}},
    {TONAR, JPY, Japan, act365, 1, Daily, overnight, {act365, Annual, Annual, 2}},
    {TIBOR3m, JPY, Japan, act365_semi, 2, Quarterly, term, {act365, Semiannual, Quarterly, 2}},
    {TIBOR6m, JPY, Japan, act365_semi, 2, Semiannual, term, {act365, Semiannual, Semiannual, 2}},
    {SARON, CHF, Switzerland, act360, 0, Daily, overnight, {act360, Annual, Annual, 2}},
    {CORRA, CAD, CanadaSettlement, act365, 0, Daily, overnight, {act365, Annual, Annual, 1}},
    {AONIA, AUD, AustraliaSettlement, act365, 0, Daily, overnight, {act365, Annual, Annual, 2}},
    {NZONIA, NZD, NewZealandWellington, act365, 0, Daily, overnight, {act365, Annual, Annual, 2}},
    {NOWA, NOK, Norway, act360, 1, Daily, overnight, {act360, Annual, Annual, 2}},
    {SWESTR, SEK, Sweden, act360, 1, Daily, overnight, {act360, Annual, Annual, 2}},
    {ICP, CLP, NullCalendar, act360, 1, Daily, overnight, {act360, Annual, Annual, 2}},
});

// Compares each row with the enumerator at the same position, then requires VIX to come right
// after the last row. Together these show that every enumerator before VIX has its row. A new rate
// index therefore goes before VIX, with its row at the matching place.
constexpr bool has_a_row_at_each_enumerator() {
    for (std::size_t row = 0; row < rate_indices.size(); ++row)
        if (rate_indices[row].index != enum_values<StandardIndex>[row]) return false;
    return enum_values<StandardIndex>[rate_indices.size()] == VIX;
}

// A missing, extra or misplaced row stops the build here; otherwise an index could silently get
// the conventions of its neighbour.
static_assert(has_a_row_at_each_enumerator());

// Years and months convert exactly; weeks and days are divided by an average month of 30.4375 days
// and rounded. The rounding absorbs leap days and whole weeks: 1460 days give 47.97 and 208 weeks
// give 47.84, and both become 48, the same as 4 years.
double whole_months(Period tenor) {
    constexpr double days_per_month = 365.25 / 12;
    const double length = tenor.length;
    if (tenor.units == TimeUnit::Years) return 12 * length;
    if (tenor.units == TimeUnit::Months) return length;
    return std::round((tenor.units == TimeUnit::Weeks ? 7 * length : length) / days_per_month);
}

// Australian swaps pay quarterly when shorter than four years. Quotes state a tenor in months or years and makers
// count it in days, and all must agree.
Frequency fixed_leg_by_tenor(Period tenor) {
    // Exactly four years is 48 months and already semiannual; three years is 36 and quarterly.
    return whole_months(tenor) < 48 ? Quarterly : Semiannual;
}

}  // namespace

// A member of `MarketIndex` that is defined here because the table is local to this file. The
// check must come before the lookup: an index of another kind has a zero enumerator and would
// otherwise pick the first row.
Result<RateIndex> MarketIndex::rate_index() const {
    if (!is_rate_index()) return fail::invalid_value("Index is not rate index");
    // `at` returns a reference into the table itself, so the pointer that `RateIndex` keeps does
    // not dangle.
    return RateIndex(rate_indices.at(static_cast<std::size_t>(code_.standard)));
}

// The stored enumerator converts implicitly to a `MarketIndex` of the `Standard` kind, so the
// result equals the index that the conventions were looked up with.
MarketIndex RateIndex::market_index() const {
    return conventions_->index;
}

std::string_view RateIndex::name() const {
    return to_string(conventions_->index);
}

Currency RateIndex::currency() const {
    return conventions_->currency;
}

Calendar RateIndex::fixing_calendar() const {
    return conventions_->fixing_calendar;
}

RateDefinition RateIndex::rate_definition() const {
    return conventions_->rate;
}

std::int32_t RateIndex::fixing_days() const {
    return conventions_->fixing_days;
}

Frequency RateIndex::frequency() const {
    return conventions_->frequency;
}

bool RateIndex::is_overnight() const {
    return conventions_->is_overnight;
}

// Combines the swap part of the row with the index's own rate. For BBSW3m a tenor of 3 years gives
// a quarterly fixed leg and 5 years a semiannual one, while the floating leg stays quarterly.
SwapConventions RateIndex::swap_conventions(Period tenor) const {
    const Conventions::Swap& swap = conventions_->swap;
    // The floating leg accrues on the index's own day counter, which can differ from the fixed
    // leg's: EURIBOR3m has Actual360 floating and Thirty360 fixed. The business day convention is
    // the same for every index and so has no column in the table.
    return {.fixed_rate_definition = swap.fixed_rate,
            .settlement_days = swap.settlement_days,
            .fixed_leg_frequency = swap.fixed_leg ? *swap.fixed_leg : fixed_leg_by_tenor(tenor),
            .floating_leg_frequency = swap.floating_leg,
            .floating_day_counter = conventions_->rate.day_counter,
            .business_day_convention = BusinessDayConvention::ModifiedFollowing};
}

}  // namespace dravik
