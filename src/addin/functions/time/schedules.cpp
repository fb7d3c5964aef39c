/*
 * Builds the dates of a schedule and spills them as a column. One body serves both functions: it
 * fills a MakeSchedule from the arguments, lets build() work out the dates and returns the first
 * failure it meets. Only the parameter lists decide whether dates are adjusted.
 */
#include "addin/functions/declaration.hpp"
#include "addin/xl/result_table.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/time/frequency.hpp"
#include "dravik/time/schedule.hpp"

namespace dravik::addin {
namespace {

/// Adjusted when the function has a calendar.
Answer spill_schedule(const Call& call) {
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    MakeSchedule maker;
    // Without a calendar, maker keeps the calendar and convention it was constructed with. The
    // convention is read inside the branch because only the adjusted function declares it.
    if (call.has("calendar")) {
        DRAVIK_TRY(maker.calendar, Calendar::parse(call.text("calendar")));
        DRAVIK_TRY(maker.convention, parse_business_day_convention(call.text("convention")));
    }
    DRAVIK_TRY(maker.effective_date, parse_iso_date(call.text("start_date")));
    DRAVIK_TRY(maker.termination_date, parse_iso_date(call.text("end_date")));
    DRAVIK_TRY(const Frequency frequency, parse_frequency(call.text("frequency")));
    DRAVIK_TRY(maker.tenor, tenor_of(frequency));
    // The body does not compare start and end, so a reversed pair surfaces as a failure here.
    // Quarterly from 2024-01-15 to 2024-07-01 counts back from the end and gives 2024-01-15,
    // 2024-04-01 and 2024-07-01.
    DRAVIK_TRY(const Schedule schedule, maker.build());
    return spill_text_column(schedule.dates, layout.transpose);
}

constexpr std::string_view schedule_errors =
    "#VALUE! for a required argument that is not text; a message for an invalid argument or a start after the end.";

}  // namespace

extern constexpr WorksheetFunction vj_schedule{
    .name = "VJ.SCHEDULE",
    .internal_name = "vj_schedule",
    .route = Route::Utility,
    .category = Category::Time,
    .body = spill_schedule,
    .description = "Spills an unadjusted schedule between two ISO dates",
    .parameters = {takes::text("start_date"), takes::text("end_date"), takes::text("frequency"), takes::transpose},
    .result =
        "One-column spill of ISO date texts from the start to the end, counted back from the end so that a "
        "short period comes first.",
    .errors = schedule_errors,
};

// The end date stays as given, so the last date of the column can fall on a holiday.
extern constexpr WorksheetFunction vj_schedule_adjusted{
    .name = "VJ.SCHEDULE.ADJUSTED",
    .internal_name = "vj_schedule_adjusted",
    .route = Route::Utility,
    .category = Category::Time,
    .body = spill_schedule,
    .description = "Spills a schedule adjusted with a market or joint calendar",
    .parameters = {takes::text("start_date"), takes::text("end_date"), takes::text("frequency"),
                   takes::text("calendar"), takes::text("convention"), takes::transpose},
    .result = "The dates of VJ.SCHEDULE, each but the end date moved to a business day by the convention.",
    .errors = schedule_errors,
};

}  // namespace dravik::addin
