/*
 * Turns settings into a finished schedule. The settings are normalized and checked, the dates are
 * placed by the rule, moved to third Wednesdays where the rule asks for it, adjusted to business
 * days and then cleared of collisions at the two ends. The order matters: generation divides by
 * the tenor and so needs the checks, and collisions show only in adjusted dates. Throughout, there
 * is one flag of regularity fewer than there are dates, and a step that removes a date removes a
 * flag too.
 */
#include "dravik/time/schedule.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "dravik/time/imm.hpp"
#include "dravik/time/schedule_generation.hpp"

namespace dravik {
namespace {

using enum DateGenerationRule;

// The caller works out the range, because the two dates differ in it: the first date may equal the
// termination date, the next to last may not.
Result<> check_stub_date(const MakeSchedule& settings, std::string_view name, Date date, bool in_range) {
    if (settings.rule == Backward || settings.rule == Forward) {
        if (!in_range) return fail::make_schedule("{} out of effective-termination date range", name);
    } else if (settings.rule == ThirdWednesday) {
        if (!is_imm_date(date)) return fail::make_schedule("{} is not an IMM date", name);
    } else {
        return fail::make_schedule("{} incompatible with date generation rule", name);
    }
    return {};
}

Result<> check_settings(const MakeSchedule& settings) {
    const Date start = settings.effective_date;
    const Date end = settings.termination_date;
    // A length of 0 has become the rule `Zero` by now, so only negative lengths are left to
    // refuse.
    if (settings.tenor.length < 0) return fail::make_schedule("non positive tenor ({})", settings.tenor.length);
    if (const auto date = settings.first_date)
        DRAVIK_CHECK(check_stub_date(settings, "first date", *date, start < *date && *date <= end));
    if (const auto date = settings.next_to_last_date)
        DRAVIK_CHECK(check_stub_date(settings, "next to last date", *date, start < *date && *date < end));
    if (settings.end_of_month && settings.rule != Backward && settings.rule != Forward && settings.rule != Zero)
        return fail::make_schedule("endOfMonth convention incompatible with date generation rule");
    if (start.is_empty() || end.is_empty()) return Date::empty_error();
    if (start > end) return fail::make_schedule("effective date ({}) later than termination date ({})", start, end);
    return {};
}

// Has to come before the checks, which refuse a stub date under the rule `Zero` but must let an
// empty one pass as none.
MakeSchedule normalized(MakeSchedule settings) {
    if (settings.tenor.length == 0) settings.rule = Zero;
    if (settings.first_date == Date::EMPTY) settings.first_date.reset();
    if (settings.next_to_last_date == Date::EMPTY) settings.next_to_last_date.reset();
    return settings;
}

std::span<Date> inner(std::span<Date> dates) {
    // With fewer than two dates, the unsigned `size() - 2` would wrap round.
    return dates.size() < 2 ? std::span<Date>() : dates.subspan(1, dates.size() - 2);
}

void move_to_third_wednesdays(std::span<Date> dates) {
    for (Date& date : dates)
        date = third_wednesday(date.year(), date.month());
}

Result<> adjust_ends(std::span<Date> dates, const MakeSchedule& settings) {
    // `OldCDS` keeps its first date as generated, and the CDS rules keep their last.
    if (settings.rule != OldCDS) {
        DRAVIK_TRY(dates.front(), settings.calendar.adjust(dates.front(), settings.convention));
    }
    if (!is_cds_rule(settings.rule)) {
        DRAVIK_TRY(dates.back(), settings.calendar.adjust(dates.back(), settings.termination_date_convention));
    }
    return {};
}

Result<> adjust_inner(std::span<Date> dates, const MakeSchedule& settings, Date seed) {
    bool on_month_ends = false;
    // Without inner dates the calendar is not asked, and so cannot fail.
    if (settings.end_of_month && !dates.empty()) {
        DRAVIK_TRY(on_month_ends, settings.calendar.is_end_of_month(seed));
    }
    // The seed decides for all the inner dates at once. Each then goes to the end of its month and
    // back to a business day, because a convention that moves forward could carry it into the next
    // month. `Unadjusted` leaves it on the month's last calendar day.
    const bool rolls_back = on_month_ends && settings.convention != BusinessDayConvention::Unadjusted;
    const auto convention = rolls_back ? BusinessDayConvention::Preceding : settings.convention;
    for (Date& date : dates) {
        DRAVIK_TRY(date, settings.calendar.adjust(on_month_ends ? date.end_of_month() : date, convention));
    }
    return {};
}

/// Adjustment can bring the date next to an end onto or past it. The end then takes its place.
Result<> merge_overtaken_ends(std::vector<Date>& dates, std::vector<bool>& is_regular) {
    // For 1 March, 3 June and 2 June with the flags true and false, the last flag goes, the other
    // becomes false because 3 June is not 2 June, and 3 June is erased. That leaves 1 March and 2
    // June. Of two dates only the last stays, with no flag.
    if (const std::size_t n = dates.size(); n >= 2 && dates[n - 2] >= dates[n - 1]) {
        is_regular.pop_back();
        if (!is_regular.empty()) is_regular.back() = dates[n - 2] == dates[n - 1];
        dates.erase(dates.end() - 2);
    }
    if (dates.size() >= 2 && dates[0] >= dates[1]) {
        is_regular.erase(is_regular.begin());
        // Reached only when the merge above has cut three dates to two: two dates that meet from
        // the start have already become one there.
        if (is_regular.empty()) return fail::make_schedule("no period is left once the dates are adjusted");
        is_regular.front() = dates[0] == dates[1];
        dates.erase(dates.begin() + 1);
    }
    return {};
}

}  // namespace

Result<Schedule> MakeSchedule::build() const {
    const MakeSchedule settings = normalized(*this);
    DRAVIK_CHECK(check_settings(settings));
    DRAVIK_TRY(UnadjustedSchedule generated, generate_dates(settings));
    auto& [dates, is_regular, seed] = generated;

    if (settings.rule == ThirdWednesday) move_to_third_wednesdays(inner(dates));
    if (settings.rule == ThirdWednesdayInclusive) move_to_third_wednesdays(dates);
    DRAVIK_CHECK(adjust_ends(dates, settings));
    DRAVIK_CHECK(adjust_inner(inner(dates), settings, seed));
    DRAVIK_CHECK(merge_overtaken_ends(dates, is_regular));

    // Generation refuses by an estimate of its steps, which leaves out ends and stubs. This is the
    // exact count.
    if (dates.size() > max_schedule_dates) return too_many_schedule_dates();
    if (!std::ranges::is_sorted(dates)) return fail::make_schedule("dates are not in increasing order");
    return Schedule{std::move(dates), std::move(is_regular), settings.rule == Zero ? years(0) : tenor, settings.rule};
}

}  // namespace dravik
