/*
 * Does date and timestamp arithmetic on ISO and RFC 3339 texts without a holiday calendar. Each
 * body parses its text arguments one by one, stops at the first failure and hands the values to
 * the date library. Results go back as text, apart from the year fraction, which is a number.
 */
#include "addin/functions/declaration.hpp"
#include "addin/xl/readers.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/core/text.hpp"
#include "dravik/time/day_counter.hpp"
#include "dravik/time/timestamp.hpp"

namespace dravik::addin {
namespace {

Answer advance_date(const Call& call) {
    DRAVIK_TRY(const Date date, parse_iso_date(call.text("date")));
    DRAVIK_TRY(const TimeUnit unit, parse_time_unit_input(call.text("unit")));
    // Any fraction of length is dropped, so 1.9 advances by 1. One month from 2024-01-31 gives
    // 2024-02-29, because February has no 31st.
    DRAVIK_TRY(const Date advanced, date.advance({truncate_to_int32(call.number("length")), unit}));
    return to_string(advanced);
}

// The day counter is parsed first, so its message wins over that of a bad date. The dates are not
// put in order, so an end before the start gives a negative fraction.
Answer years_between(const Call& call) {
    DRAVIK_TRY(const DayCounter day_counter, parse_day_counter(call.text("day_counter")));
    DRAVIK_TRY(const Date start, parse_iso_date(call.text("start_date")));
    DRAVIK_TRY(const Date end, parse_iso_date(call.text("end_date")));
    return checked_year_fraction(day_counter, start, end);
}

// The parsed timestamp holds the instant in UTC, so printing it completes the conversion:
// 2024-03-01T00:30:00+02:00 comes back as 22:30 on 2024-02-29 with the offset +00:00.
Answer utc_timestamp(const Call& call) {
    DRAVIK_TRY(const Timestamp timestamp, Timestamp::parse(trim(call.text("timestamp"))));
    return to_string(timestamp);
}

Answer utc_date(const Call& call) {
    DRAVIK_TRY(const Timestamp timestamp, Timestamp::parse(trim(call.text("timestamp"))));
    // The day is taken after the move to UTC, so the same input gives 2024-02-29 although its own
    // text says 1 March.
    return to_string(timestamp.date);
}

// One text serves both timestamp functions, since they share the same parse and nothing after it
// can refuse.
constexpr std::string_view timestamp_errors =
    "#VALUE! for an argument that is not text; a message for a text that is not RFC 3339 with an offset.";

}  // namespace

extern constexpr WorksheetFunction vj_date_advance{
    .name = "VJ.DATE.ADVANCE",
    .internal_name = "vj_date_advance",
    .route = Route::Utility,
    .category = Category::Time,
    .body = advance_date,
    .description = "Advances an ISO date by a number of Days, Weeks, Months, or Years",
    .parameters = {takes::text("date"), takes::number("length"), takes::text("unit")},
    .result = "ISO date text, not adjusted for business days. A day that the target month lacks becomes its last.",
    .errors =
        "#VALUE! for an argument of the wrong type; a message for an invalid date or unit, or a result beyond "
        "the range of dates.",
};

extern constexpr WorksheetFunction vj_year_fraction{
    .name = "VJ.YEAR.FRACTION",
    .internal_name = "vj_year_fraction",
    .route = Route::Utility,
    .category = Category::Time,
    .body = years_between,
    .description = "Returns the year fraction between two ISO dates",
    .parameters = {takes::text("start_date"), takes::text("end_date"), takes::text("day_counter")},
    .result = "Number of years under the day-count convention, negative when the end precedes the start.",
    .errors = "#VALUE! for an argument that is not text; a message for an invalid day counter or date.",
};

extern constexpr WorksheetFunction vj_datetime_parse{
    .name = "VJ.DATETIME.PARSE",
    .internal_name = "vj_datetime_parse",
    .route = Route::Utility,
    .category = Category::Time,
    .body = utc_timestamp,
    .description = "Normalizes an offset-aware RFC 3339 timestamp to UTC, preserving nanoseconds",
    .parameters = {takes::text("timestamp")},
    .result = "RFC 3339 text of the same instant with the offset +00:00.",
    .errors = timestamp_errors,
};

extern constexpr WorksheetFunction vj_datetime_date{
    .name = "VJ.DATETIME.DATE",
    .internal_name = "vj_datetime_date",
    .route = Route::Utility,
    .category = Category::Time,
    .body = utc_date,
    .description = "Returns the UTC calendar date of an offset-aware timestamp, not its market business date",
    .parameters = {takes::text("timestamp")},
    .result = "ISO date text of the instant's day in UTC.",
    .errors = timestamp_errors,
};

}  // namespace dravik::addin
