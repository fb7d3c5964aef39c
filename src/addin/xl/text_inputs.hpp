#pragma once

#include <optional>
#include <string_view>

#include "addin/xl/worksheet_error.hpp"
#include "dravik/indices/compounding.hpp"
#include "dravik/indices/currency.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/math/interpolator.hpp"
#include "dravik/quotes/quote_levels.hpp"
#include "dravik/time/calendar.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/day_counter.hpp"
#include "dravik/time/frequency.hpp"
#include "dravik/time/period.hpp"

// The library's values from the texts that users type. Each parser trims its text and, unless it says otherwise,
// ignores case.
namespace dravik::addin {

/// An optional argument that is only white space counts as not given.
std::string_view text_or(std::optional<std::string_view> text, std::string_view if_blank);

WorksheetResult<Date> parse_iso_date(std::string_view text);
WorksheetResult<Frequency> parse_frequency_input(std::string_view text);
WorksheetResult<DayCounter> parse_day_counter_input(std::string_view text);
WorksheetResult<Compounding> parse_compounding_input(std::string_view text);
WorksheetResult<Currency> parse_currency_input(std::string_view text);

/// Mid when it is not given. `name` is the argument's.
WorksheetResult<QuoteLevel> parse_quote_level_input(std::optional<std::string_view> text, std::string_view name);

/// Case matters in these two.
WorksheetResult<TimeUnit> parse_time_unit_input(std::string_view text);
WorksheetResult<Period> parse_period_input(std::string_view text);

/// Also with a hyphen or a blank between the words.
WorksheetResult<Interpolator> parse_interpolator_input(std::string_view text);

/// "Equity:name", "Credit:name", "FX:EUR/USD" and "Collateral:USD/EUR", in exactly that case, or else what
/// `MarketIndex::parse` reads.
WorksheetResult<MarketIndex> parse_market_index_input(std::string_view text);

struct BusinessDays {
    Calendar calendar;
    BusinessDayConvention convention;
};

/// The date, or else `base` advanced by the tenor: over business days when they are given. Exactly one of the two
/// must be there; `name` is the date's.
WorksheetResult<Date> read_date_or_tenor(std::optional<Date> date, std::optional<Period> tenor, Date base,
                                         const std::optional<BusinessDays>& business_days, std::string_view name);

}  // namespace dravik::addin
