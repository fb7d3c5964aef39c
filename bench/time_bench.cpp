/*
 * Times the building of a thirty-year quarterly schedule and the counting of business days over
 * thirty years. Both vary or hide their inputs from the compiler, so that no iteration can reuse
 * the last one's answer.
 */
#include <benchmark/benchmark.h>

#include "dravik/time/calendar.hpp"
#include "dravik/time/schedule.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

void schedule_30y_quarterly(benchmark::State& state) {
    MakeSchedule settings{.effective_date = Date::from_ymd(2024, 1, 15),
                          .termination_date = Date::from_ymd(2054, 1, 15),
                          .tenor = months(3),
                          .calendar = CalendarId::UnitedStatesGovernmentBond,
                          .convention = BusinessDayConvention::ModifiedFollowing,
                          .termination_date_convention = BusinessDayConvention::ModifiedFollowing};
    for (auto _ : state) {
        benchmark::DoNotOptimize(settings);
        benchmark::DoNotOptimize(must(settings.build()));
    }
}
BENCHMARK(schedule_30y_quarterly);

void business_days_30y(benchmark::State& state) {
    // Thirty years of 365 days and eight leap days: 10,950 + 8.
    constexpr int days_in_30_years = 10'958;
    const Calendar calendar = CalendarId::BrazilSettlement;
    int offset = 0;
    for (auto _ : state) {
        const Date start = Date::from_ymd(2024, 1, 2).add_days(offset);
        benchmark::DoNotOptimize(must(calendar.business_days_between(start, start.add_days(days_in_30_years))));
        // Steps through start dates within ten years of the first. As 37 and 3650 share no factor,
        // all 3650 offsets come up before one repeats.
        offset = (offset + 37) % 3650;
    }
}
BENCHMARK(business_days_30y);

}  // namespace
}  // namespace dravik
