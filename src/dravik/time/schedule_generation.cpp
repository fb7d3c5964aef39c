/*
 * Places the dates of a schedule before any is adjusted. The rule selects a generator, which sets
 * a `DateWalk` at one end, moves its seed past a stub if there is one, adds the regular steps and
 * closes with whatever is needed to get to the far end. The walk asks the calendar only to find
 * dates that would adjust to the same day; what it stores is the unadjusted date. Seeds have to be
 * added before the steps that count from them, and `finish` comes last because it moves the result
 * out.
 */
#include "dravik/time/schedule_generation.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace dravik {
namespace {

using enum DateGenerationRule;

// The sign is multiplied into step counts and day differences, so that one comparison serves both
// directions.
constexpr int later = 1;
constexpr int earlier = -1;
constexpr int shortest_old_cds_stub_days = 30;

constexpr bool is_twentieth_rule(DateGenerationRule rule) {
    return rule == Twentieth || rule == TwentiethIMM || rule == OldCDS || is_cds_rule(rule);
}

/// The first 20th from the date on in the direction; for any rule but `Twentieth`, that of a quarter's last month.
Result<Date> roll_to_twentieth(Date date, int direction, DateGenerationRule rule) {
    const auto [year, month, day] = date.ymd();
    // A date already past the 20th in the direction starts a month further on. Going later, 25
    // March starts at April and stops at 20 June, while 20 March stays. Going earlier, 5 March
    // starts at February and stops at month 0, which is December of the year before.
    int shift = (day - 20) * direction > 0 ? direction : 0;
    while (rule != Twentieth && (month + shift) % 3 != 0)
        shift += direction;
    return Date::from_ymd(year, month, 20).advance(months(shift));
}

/// An upper bound, exceeding the truth by at most one.
std::int32_t whole_tenors_between(Date first, Date last, Period tenor) {
    if (last <= first) return 0;
    if (tenor.units == TimeUnit::Days) return last.days_since(first) / tenor.length;
    // Divided twice, since 7 times the length could overflow.
    if (tenor.units == TimeUnit::Weeks) return last.days_since(first) / 7 / tenor.length;
    // Days of the month are ignored, which is where the one too many comes from: 31 January to 1
    // March counts as two months, though the second monthly step would be 31 March.
    const int month_count = 12 * (last.year() - first.year()) + last.month() - first.month();
    return (tenor.units == TimeUnit::Years ? month_count / 12 : month_count) / tenor.length;
}

/// Collects dates from one end of a schedule towards the other.
class DateWalk {
public:
    // Keeps a reference to the settings, which must outlive the walk.
    DateWalk(const MakeSchedule& settings, Date origin, int direction)
        : settings_(settings), direction_(direction), schedule_{.dates = {origin}} {
        seed_at(origin);
    }

    Date last() const { return schedule_.dates.back(); }

    /// The date so many tenors from the seed. Stepping from the date before would lose the 31st in a short month.
    Result<Date> step(std::int32_t count) const {
        DRAVIK_TRY(const Date date, schedule_.seed.advance(settings_.tenor, direction_ * count));
        // From a seed of 30 April, one month on is 30 May, which becomes 31 May.
        return keeps_month_end_ ? date.end_of_month() : date;
    }

    // The flag is for the period between the date before, in walking order, and this one.
    void add(Date date, bool is_regular) {
        schedule_.dates.push_back(date);
        schedule_.is_regular.push_back(is_regular);
    }

    /// The regular steps then count from this date.
    void add_seed(Date date, bool is_regular) {
        add(date, is_regular);
        seed_at(date);
    }

    /// Every step up to and including the exit.
    Result<> add_regular_steps(Date exit) {
        DRAVIK_TRY(const std::int32_t steps, reserve_until(exit));
        DRAVIK_CHECK(adjust_farthest_step(exit, steps));
        DRAVIK_TRY(Date last_adjusted, settings_.calendar.adjust(last(), settings_.convention));
        // Only a step past the exit ends this loop, so the tenor must be positive. The estimated
        // count is not used as the limit, since it can be one too many.
        for (std::int32_t count = 1;; ++count) {
            DRAVIK_TRY(const Date date, step(count));
            if (direction_ * date.days_since(exit) > 0) return {};
            DRAVIK_TRY(const Date adjusted, settings_.calendar.adjust(date, settings_.convention));
            // With daily steps, `Following` and closed weekends, Saturday, Sunday and Monday all
            // adjust to Monday, and only Saturday is added. Without this the finished schedule
            // would hold the same day three times.
            if (adjusted != last_adjusted) add(date, true);
            last_adjusted = adjusted;
        }
    }

    Result<bool> has_reached(Date date, BusinessDayConvention convention) const {
        DRAVIK_TRY(const Date last_adjusted, settings_.calendar.adjust(last(), convention));
        DRAVIK_TRY(const Date adjusted, settings_.calendar.adjust(date, convention));
        return last_adjusted == adjusted;
    }

    // When the last date already adjusts to the same day, it stands in for this one, and no stub
    // of zero days arises.
    Result<> add_stub_unless_reached(Date date, BusinessDayConvention convention) {
        DRAVIK_TRY(const bool reached, has_reached(date, convention));
        if (!reached) add(date, false);
        return {};
    }

    // A backward walk has collected its dates in descending order. The flags are turned round with
    // them, so that each stays with its own period.
    UnadjustedSchedule finish() && {
        if (direction_ == earlier) {
            std::ranges::reverse(schedule_.dates);
            schedule_.is_regular = {schedule_.is_regular.rbegin(), schedule_.is_regular.rend()};
        }
        return std::move(schedule_);
    }

private:
    void seed_at(Date date) {
        schedule_.seed = date;
        const bool by_months = settings_.tenor.units == TimeUnit::Months || settings_.tenor.units == TimeUnit::Years;
        // Steps of days or weeks keep their exact count even from a month end.
        keeps_month_end_ = settings_.end_of_month && by_months && date == date.end_of_month();
    }

    /// About as many steps as there are to the exit.
    Result<std::int32_t> reserve_until(Date exit) {
        constexpr std::size_t ends_and_stubs = 4;
        const Date seed = schedule_.seed;
        // The ends change places in a backward walk, so that the earlier one comes first and the
        // count is not cut to 0.
        const std::int32_t steps = direction_ == later ? whole_tenors_between(seed, exit, settings_.tenor)
                                                       : whole_tenors_between(exit, seed, settings_.tenor);
        // Refuses before any memory is reserved for the steps.
        if (static_cast<std::size_t>(steps) >= max_schedule_dates) return too_many_schedule_dates();
        schedule_.dates.reserve(static_cast<std::size_t>(steps) + ends_and_stubs);
        schedule_.is_regular.reserve(static_cast<std::size_t>(steps) + ends_and_stubs);
        return steps;
    }

    /// A calendar fails only beyond the years that it knows, so a walk that fails does so at its far end. Adjusting
    /// that end first refuses such a walk before it has adjusted thousands of years of dates.
    Result<> adjust_farthest_step(Date exit, std::int32_t steps) const {
        // The count of steps may be one too many.
        for (std::int32_t count = steps; count > 0 && count >= steps - 1; --count) {
            const Result<Date> date = step(count);
            // A step that cannot be computed or lies past the exit is passed over here, and the
            // next smaller count is tried. The main loop meets any failure that matters.
            if (!date || direction_ * date->days_since(exit) > 0) continue;
            DRAVIK_CHECK(settings_.calendar.adjust(*date, settings_.convention));
            return {};
        }
        return {};
    }

    const MakeSchedule& settings_;
    int direction_;
    UnadjustedSchedule schedule_;
    bool keeps_month_end_ = false;
};

Result<UnadjustedSchedule> generate_backward(const MakeSchedule& settings) {
    DateWalk walk(settings, settings.termination_date, earlier);
    if (const auto date = settings.next_to_last_date) {
        // Has to be computed before the seed moves. With a termination date of 15 December and a
        // tenor of 3M, a next to last date of 15 September makes a regular last period, and 1
        // October a stub.
        DRAVIK_TRY(const Date regular, walk.step(1));
        walk.add_seed(*date, *date == regular);
    }
    // The steps stop at the first date if there is one, because what lies before it is the first
    // period.
    DRAVIK_CHECK(walk.add_regular_steps(settings.first_date.value_or(settings.effective_date)));
    if (const auto date = settings.first_date) DRAVIK_CHECK(walk.add_stub_unless_reached(*date, settings.convention));
    DRAVIK_CHECK(walk.add_stub_unless_reached(settings.effective_date, settings.convention));
    return std::move(walk).finish();
}

Result<UnadjustedSchedule> generate_forward(const MakeSchedule& settings) {
    DateWalk walk(settings, settings.effective_date, later);
    if (const auto date = settings.first_date) {
        // Here the regular end comes from the calendar, with the convention and the month-end
        // setting. The backward walk compares with a plain step instead.
        DRAVIK_TRY(const Date regular, settings.calendar.advance(settings.effective_date, settings.tenor,
                                                                 settings.convention, settings.end_of_month));
        walk.add_seed(*date, *date == regular);
    }
    DRAVIK_CHECK(walk.add_regular_steps(settings.next_to_last_date.value_or(settings.termination_date)));
    if (const auto date = settings.next_to_last_date)
        DRAVIK_CHECK(walk.add_stub_unless_reached(*date, settings.convention));
    // The last date is compared under its own convention, the one by which it is adjusted later.
    DRAVIK_CHECK(walk.add_stub_unless_reached(settings.termination_date, settings.termination_date_convention));
    return std::move(walk).finish();
}

/// A standard CDS accrues from the last roll date that, once adjusted, is not after the effective date.
Result<DateWalk> start_on_twentieths(const MakeSchedule& settings) {
    if (!is_cds_rule(settings.rule)) return DateWalk(settings, settings.effective_date, later);
    DRAVIK_TRY(const Date roll_date, roll_to_twentieth(settings.effective_date, earlier, settings.rule));
    DRAVIK_TRY(const Date adjusted, settings.calendar.adjust(roll_date, settings.convention));
    if (adjusted <= settings.effective_date) return DateWalk(settings, roll_date, later);
    // Take an effective date of Sunday, 20 June 2021, with `Following` and closed weekends. The
    // roll date is that same day but adjusts to the 21st, so the walk starts at 20 March and takes
    // 20 June as its next seed.
    DRAVIK_TRY(const Date roll_date_before, roll_date.advance(months(-3)));
    DateWalk walk(settings, roll_date_before, later);
    walk.add_seed(roll_date, true);
    return walk;
}

Result<Date> first_twentieth(Date effective_date, DateGenerationRule rule) {
    DRAVIK_TRY(const Date next, roll_to_twentieth(effective_date, later, rule));
    // From 1 March the next roll date, 20 March, is only 19 days off, so the first period runs on
    // to 20 June. A gap of exactly 30 days is kept.
    if (rule != OldCDS || next.days_since(effective_date) >= shortest_old_cds_stub_days) return next;
    return roll_to_twentieth(next.add_days(1), later, rule);
}

Result<UnadjustedSchedule> generate_on_twentieths(const MakeSchedule& settings) {
    DRAVIK_TRY(DateWalk walk, start_on_twentieths(settings));
    DRAVIK_TRY(const Date first, first_twentieth(settings.effective_date, settings.rule));
    // An effective date that is itself such a 20th is in the walk already. Otherwise the first
    // period is regular only under the CDS rules, where it starts at a roll date and not at the
    // effective date.
    if (first != settings.effective_date) walk.add_seed(first, is_cds_rule(settings.rule));
    DRAVIK_CHECK(walk.add_regular_steps(settings.termination_date));
    DRAVIK_TRY(const bool reached, walk.has_reached(settings.termination_date, settings.termination_date_convention));
    if (!reached) {
        // The schedule ends on a 20th even when the termination date is not one, and then runs
        // past it.
        DRAVIK_TRY(const Date last, roll_to_twentieth(settings.termination_date, later, settings.rule));
        walk.add(last, true);
    }
    return std::move(walk).finish();
}

}  // namespace

Failure<> too_many_schedule_dates() {
    return fail::make_schedule("more than {} dates", max_schedule_dates);
}

Result<UnadjustedSchedule> generate_dates(const MakeSchedule& settings) {
    if (settings.rule == Zero)
        return UnadjustedSchedule{
            {settings.effective_date, settings.termination_date}, {true}, settings.effective_date};
    if (settings.rule == Backward) return generate_backward(settings);
    // The third-Wednesday rules also walk forward. `MakeSchedule::build` moves their dates
    // afterwards.
    return is_twentieth_rule(settings.rule) ? generate_on_twentieths(settings) : generate_forward(settings);
}

}  // namespace dravik
