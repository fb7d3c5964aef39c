#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "dravik/core/result.hpp"
#include "dravik/instruments/instrument_market.hpp"
#include "dravik/instruments/schedule_conventions.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/period.hpp"

// Every instrument has a maker, a plain struct of its inputs. `build` makes the contract from absolute dates alone.
// `build_using` first resolves the tenors: the first date's from the market's evaluation date, a later date's from
// the date before it. A required input that is absent fails `ValueNotSet`.
namespace dravik {

/// A date of a maker, given outright or as a distance from a reference date.
struct DateOrTenor {
    DateOrTenor() = default;
    DateOrTenor(Date absolute) : date(absolute) {}
    DateOrTenor(Period relative) : tenor(relative) {}

    bool is_given() const { return date || tenor; }

    std::optional<Date> date;
    std::optional<Period> tenor;
};

/// A date given outright is never adjusted. Fails, naming the field, unless exactly one of the two forms is given.
Result<Date> resolve_date_or_tenor(const DateOrTenor& field, Date reference, std::string_view name,
                                   const ScheduleConventions& conventions = {});

/// Replaces the start by its date, counted from the evaluation date, and the maturity by its own, counted from that.
Result<> resolve_term(DateOrTenor& start, DateOrTenor& maturity, const InstrumentMarket& market,
                      const ScheduleConventions& conventions = {});

/// The `build_using` of a maker whose only dates are its start and its maturity.
template <class Maker>
auto build_over_resolved_term(Maker maker, const InstrumentMarket& market, const ScheduleConventions& conventions = {})
    -> decltype(maker.build()) {
    DRAVIK_CHECK(resolve_term(maker.start, maker.maturity, market, conventions));
    return maker.build();
}

/// The `build_using` of a maker with one date, which is counted in calendar days and not adjusted.
template <class Maker>
auto build_at_resolved_date(Maker maker, DateOrTenor Maker::*field, std::string_view name,
                            const InstrumentMarket& market) -> decltype(maker.build()) {
    DRAVIK_TRY(maker.*field, resolve_date_or_tenor(maker.*field, market.evaluation_date(), name));
    return maker.build();
}

/// Replaces a field by its date, unless it was left out.
Result<> resolve_if_given(DateOrTenor& field, Date reference, std::string_view name,
                          const ScheduleConventions& conventions = {});

/// What every `build` opens with: no field may still hold a tenor, and none the empty date.
Result<> check_dates_resolved(std::string_view maker, std::initializer_list<DateOrTenor> fields);

}  // namespace dravik
