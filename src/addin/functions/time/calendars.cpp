/*
 * Answers worksheet questions about business days, holidays and month ends by turning text
 * arguments into a Calendar and dates and passing them to the calendar's methods. Two levels of
 * strictness run through it: adjusting a date and testing for a business day use parse_iso_date
 * and pass its failures on, while the other functions go through parse_calendar_date, which also
 * limits form and years. The two list functions plug a small lister into spill_days, which does
 * the reading, checking and spilling.
 */
#include <vector>

#include "addin/functions/declaration.hpp"
#include "addin/xl/readers.hpp"
#include "addin/xl/result_table.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/core/text.hpp"
#include "dravik/time/calendar.hpp"

namespace dravik::addin {
namespace {

/// Stricter than `parse_iso_date`: written in full, and within the years 1902 to 2198.
WorksheetResult<Date> parse_calendar_date(std::string_view text) {
    DRAVIK_TRY(const Date date, parse_iso_date(text));
    // Printing the date and comparing it with the input refuses any spelling that the parser
    // accepts but to_string would not produce; blanks that trim removes do not count. Years 1902
    // and 2198 pass, 1901 and 2199 fail.
    if (to_string(date) != trim(text) || date.year() < 1902 || date.year() > 2198) return refuse_with(xlerrValue);
    return date;
}

// Input of the single-day functions, built by read_calendar_day, so the date has passed the strict
// parse.
struct CalendarDay {
    Calendar calendar;
    Date date;
};

WorksheetResult<CalendarDay> read_calendar_day(const Call& call) {
    DRAVIK_TRY(const Date date, parse_calendar_date(call.text("date")));
    DRAVIK_TRY(const Calendar calendar, Calendar::parse(call.text("calendar")));
    return CalendarDay{calendar, date};
}

// The bounds are not ordered here: from may lie after to, which business_days_between accepts and
// spill_days refuses.
struct CalendarRange {
    Calendar calendar;
    Date from;
    Date to;
};

// Each step returns its failure at once, so among several bad arguments the first in the order
// from, calendar, to decides the error.
WorksheetResult<CalendarRange> read_calendar_range(const Call& call) {
    DRAVIK_TRY(const Date from, parse_calendar_date(call.text("from")));
    DRAVIK_TRY(const Calendar calendar, Calendar::parse(call.text("calendar")));
    DRAVIK_TRY(const Date to, parse_calendar_date(call.text("to")));
    return CalendarRange{calendar, from, to};
}

// With several bad arguments the calendar's message wins, then the convention's, then the date's.
// The limit of 1902 to 2198 is not applied here, as the date does not go through
// parse_calendar_date.
Answer adjust(const Call& call) {
    DRAVIK_TRY(const Calendar calendar, Calendar::parse(call.text("calendar")));
    DRAVIK_TRY(const auto convention, parse_business_day_convention(call.text("convention")));
    DRAVIK_TRY(const Date date, parse_iso_date(call.text("date")));
    DRAVIK_TRY(const Date adjusted, calendar.adjust(date, convention));
    return to_string(adjusted);
}

// The calendar's result is returned as it is, failure included, so a date that it cannot judge
// becomes an error and not FALSE.
Answer is_business_day(const Call& call) {
    DRAVIK_TRY(const Calendar calendar, Calendar::parse(call.text("calendar")));
    DRAVIK_TRY(const Date date, parse_iso_date(call.text("date")));
    return calendar.is_business_day(date);
}

// Any closed day counts, so in a calendar closed at weekends a Saturday answers TRUE here,
// although VJ.CALENDAR.HOLIDAYS lists it only when include_weekends is TRUE.
Answer is_holiday(const Call& call) {
    DRAVIK_TRY(const CalendarDay day, read_calendar_day(call));
    // The result is unwrapped before it is negated; applying ! to the result object itself would
    // test for failure rather than for a closed day.
    DRAVIK_TRY(const bool is_open, day.calendar.is_business_day(day.date));
    return !is_open;
}

// More than one day of a month can answer TRUE. June 2024 ends on a Sunday, so in a calendar
// closed at weekends and open on Friday the 28th, the 28th, 29th and 30th all do.
Answer is_end_of_month(const Call& call) {
    DRAVIK_TRY(const CalendarDay day, read_calendar_day(call));
    return day.calendar.is_end_of_month(day.date);
}

// In that same calendar each day of June 2024 gives 2024-06-28, including the 29th and 30th, which
// lie after it.
Answer end_of_month(const Call& call) {
    DRAVIK_TRY(const CalendarDay day, read_calendar_day(call));
    DRAVIK_TRY(const Date last, day.calendar.end_of_month(day.date));
    return to_string(last);
}

// With the default flags the first date counts and the last does not, so adjoining ranges add up
// without counting their shared date twice. Monday 2024-06-03 to Friday 2024-06-07 without a
// holiday gives 4, and include_last=TRUE makes it 5.
Answer business_days_between(const Call& call) {
    DRAVIK_TRY(const bool include_first, read_flag_or(call["include_first"], true));
    DRAVIK_TRY(const bool include_last, read_flag_or(call["include_last"], false));
    // The bounds go on without an order check, because a reversed range is valid here and gives a
    // negative count.
    DRAVIK_TRY(const CalendarRange range, read_calendar_range(call));
    DRAVIK_TRY(const double count,
               range.calendar.business_days_between(range.from, range.to, include_first, include_last));
    return count;
}

// The unused Call keeps the signature in line with holidays, since spill_days calls either lister
// with the same two arguments.
WorksheetResult<std::vector<Date>> business_days(const CalendarRange& range, const Call&) {
    return range.calendar.business_days(range.from, range.to);
}

WorksheetResult<std::vector<Date>> holidays(const CalendarRange& range, const Call& call) {
    // A bad flag fails inside the lister, so spill_days turns it into a plain #VALUE! like a bad
    // bound.
    DRAVIK_TRY(const bool include_weekends, read_flag_or(call["include_weekends"], false));
    return range.calendar.holidays(range.from, range.to, include_weekends);
}

/// Of its failures only a bad `transpose` has a message.
template <auto list_days>
Answer spill_days(const Call& call) {
    // DRAVIK_TRY passes this failure on whole, which keeps its message; the tests below replace
    // theirs with a bare code.
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    const auto range = read_calendar_range(call);
    // The failure test must come first, because the bounds are read through range. Equal bounds
    // pass and can list that one day.
    if (!range || range->from > range->to) return refuse_with(xlerrValue);
    const auto days = list_days(*range, call);
    if (!days) return refuse_with(xlerrValue);
    // An empty list is not a failure: it is spilled like any other, and the declarations document
    // the empty text for it.
    return spill_text_column(*days, layout.transpose);
}

// Shared by the three single-day functions that use the strict parse. The years in this text
// repeat the limits in parse_calendar_date, so the two must change together.
constexpr Parameter calendar_date = takes::text("date", "ISO date in YYYY-MM-DD format within 1902-01-01..2198-12-31");

// Serves both bounds of the two list functions. The counting function has its own texts, because
// it accepts a from later than to.
constexpr std::string_view bound_help =
    "Inclusive ISO date bound in YYYY-MM-DD format within 1902-01-01..2198-12-31; from must be <= to";

constexpr std::string_view day_errors =
    "#VALUE! for an unknown calendar, or a date that is not YYYY-MM-DD text within 1902-01-01..2198-12-31.";

constexpr std::string_view list_errors =
    "#VALUE! for invalid, reversed or out-of-range bounds, an unknown calendar or an invalid option; an invalid "
    "transpose flag is answered with a message.";

}  // namespace

extern constexpr WorksheetFunction vj_calendar_adjust{
    .name = "VJ.CALENDAR.ADJUST",
    .internal_name = "vj_calendar_adjust",
    .route = Route::Utility,
    .category = Category::Time,
    .body = adjust,
    .description = "Adjusts an ISO date using a market or joint calendar",
    .parameters = {takes::text("date"), takes::text("calendar"), takes::text("convention")},
    .result = "ISO date text: the date itself when it is a business day, else the day that the convention selects.",
    .errors = "#VALUE! for an argument that is not text; a message for an invalid calendar, convention or date.",
};

extern constexpr WorksheetFunction vj_calendar_is_business_day{
    .name = "VJ.CALENDAR.IS.BUSINESS.DAY",
    .internal_name = "vj_calendar_is_business_day",
    .route = Route::Utility,
    .category = Category::Time,
    .body = is_business_day,
    .description = "Checks a date against a market or joint calendar",
    .parameters = {takes::text("date"), takes::text("calendar")},
    .result = "TRUE on a business day; FALSE on a weekend or holiday.",
    .errors = "#VALUE! for an argument that is not text; a message for an invalid calendar or date.",
};

// The body is wrapped in without_messages, and day_errors accordingly documents #VALUE! alone,
// whereas the two functions above are registered bare and document messages.
extern constexpr WorksheetFunction vj_calendar_is_holiday{
    .name = "VJ.CALENDAR.IS.HOLIDAY",
    .internal_name = "vj_calendar_is_holiday",
    .route = Route::Utility,
    .category = Category::Time,
    .body = without_messages<is_holiday>,
    .description = "Checks whether an ISO date is a holiday in a canonical calendar",
    .parameters = {calendar_date, takes::text("calendar")},
    .result = "TRUE on every day that is not a business day, weekends included.",
    .errors = day_errors,
};

extern constexpr WorksheetFunction vj_calendar_is_end_of_month{
    .name = "VJ.CALENDAR.IS.END.OF.MONTH",
    .internal_name = "vj_calendar_is_end_of_month",
    .route = Route::Utility,
    .category = Category::Time,
    .body = without_messages<is_end_of_month>,
    .description = "Checks whether Following adjustment of the next day crosses a month boundary",
    .parameters = {calendar_date, takes::text("calendar")},
    .result = "TRUE on the last business day of a month and on the days of the month that follow it.",
    .errors = day_errors,
};

extern constexpr WorksheetFunction vj_calendar_end_of_month{
    .name = "VJ.CALENDAR.END.OF.MONTH",
    .internal_name = "vj_calendar_end_of_month",
    .route = Route::Utility,
    .category = Category::Time,
    .body = without_messages<end_of_month>,
    .description = "Returns the last business day of the month containing an ISO date",
    .parameters = {calendar_date, takes::text("calendar")},
    .result = "ISO date text of the month's last business day.",
    .errors = day_errors,
};

extern constexpr WorksheetFunction vj_calendar_business_days_between{
    .name = "VJ.CALENDAR.BUSINESS.DAYS.BETWEEN",
    .internal_name = "vj_calendar_business_days_between",
    .route = Route::Utility,
    .category = Category::Time,
    .body = without_messages<business_days_between>,
    .description = "Counts signed business days between ISO dates with optional boundary inclusion",
    .parameters =
        {
            takes::text("from", "ISO date to count from, in YYYY-MM-DD format within 1902-01-01..2198-12-31"),
            takes::text("to", "ISO date to count to, within the same years; one before from gives a negative count"),
            takes::text("calendar"),
            takes::anything("include_first", "Optional TRUE counts the from date; omitted or blank defaults to TRUE"),
            takes::anything("include_last", "Optional TRUE counts the to date; omitted or blank defaults to FALSE"),
        },
    .result = "Integer count of business days, negative when to precedes from.",
    .errors = "#VALUE! for an invalid or out-of-range date, an unknown calendar or an invalid flag.",
    .answers_count = true,
};

// The lister is a template argument, so it is fixed at compile time and the body still takes
// nothing but the Call.
extern constexpr WorksheetFunction vj_calendar_business_days{
    .name = "VJ.CALENDAR.BUSINESS.DAYS",
    .internal_name = "vj_calendar_business_days",
    .route = Route::Utility,
    .category = Category::Time,
    .body = spill_days<business_days>,
    .description = "Spills native calendar business days between inclusive ISO date bounds",
    .parameters = {takes::text("from", bound_help), takes::text("to", bound_help), takes::text("calendar"),
                   takes::transpose},
    .result = "One-column spill of the business days as ISO date texts, ascending; the empty text when there is none.",
    .errors = list_errors,
};

// The name include_weekends must match the one that holidays looks up; spill_days itself does not
// read it.
extern constexpr WorksheetFunction vj_calendar_holidays{
    .name = "VJ.CALENDAR.HOLIDAYS",
    .internal_name = "vj_calendar_holidays",
    .route = Route::Utility,
    .category = Category::Time,
    .body = spill_days<holidays>,
    .description = "Spills native calendar holidays between inclusive ISO date bounds",
    .parameters = {takes::text("from", bound_help), takes::text("to", bound_help), takes::text("calendar"),
                   takes::anything("include_weekends",
                                   "Optional TRUE lists closed weekend days too; omitted or blank defaults to FALSE"),
                   takes::transpose},
    .result = "One-column spill of the holidays as ISO date texts, ascending; the empty text when there is none.",
    .errors = list_errors,
};

}  // namespace dravik::addin
