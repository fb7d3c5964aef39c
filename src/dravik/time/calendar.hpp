#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"
#include "dravik/time/business_day_convention.hpp"
#include "dravik/time/calendars/calendar_id.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/date_range.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

enum class JointCalendarRule : std::uint8_t {
    /// Closed when any member is.
    JoinHolidays,
    /// Open when any member is.
    JoinBusinessDays,
};

constexpr auto names_of(JointCalendarRule) {
    return names("JoinHolidays", "JoinBusinessDays");
}

/// The business days of a market, or of several joined; by default `NullCalendar`. Immutable, cheap to copy and safe
/// to share between threads.
///
/// Most calendars that keep Easter answer only for the years 1..9999. An operation fails when it is given, or arrives
/// at, a date that its calendar cannot answer for.
class Calendar {
public:
    Calendar() = default;
    Calendar(CalendarId id);

    /// Fails for fewer than two members.
    static Result<Calendar> joint(std::vector<Calendar> members, JointCalendarRule rule);

    /// The display text, ignoring case and without trimming: "TARGET", "UnitedStates(Sofr)",
    /// "JointCalendar(JoinHolidays,TARGET,Japan)". Some countries may leave their main market out.
    static Result<Calendar> parse(std::string_view text);

    Result<bool> is_business_day(Date date) const;

    /// Whether the next business day lies in another month: true on a month's last business day and the days after.
    Result<bool> is_end_of_month(Date date) const;

    /// The last business day of the date's month.
    Result<Date> end_of_month(Date date) const;

    /// Fails for the empty date, whatever the convention.
    Result<Date> adjust(Date date, BusinessDayConvention convention) const;

    /// Days are business days, and 0 of them leave even a holiday as it is. Other units move as `Date::advance` does
    /// and are then adjusted; with `keep_end_of_month`, months and years lead from one month's end to another's.
    Result<Date> advance(Date date, Period period, BusinessDayConvention convention,
                         bool keep_end_of_month = false) const;

    /// Negative when `to` precedes `from`. In either order `include_first` concerns `from` and `include_last` `to`.
    Result<std::int32_t> business_days_between(Date from, Date to, bool include_first = true,
                                               bool include_last = false) const;

    /// Ascending, both bounds included.
    Result<std::vector<Date>> business_days(Date from, Date to) const;
    Result<std::vector<Date>> holidays(Date from, Date to, bool include_weekends) const;

    friend bool operator==(const Calendar& a, const Calendar& b);
    friend std::string to_string(const Calendar& calendar);

private:
    struct Joint;

    bool is_known(Date date) const;
    Result<> check_known(Date date) const;
    bool is_open(Date date) const;
    std::int32_t count_open(DateRange range) const;

    /// The first business day from the date on, in steps of +1 or -1 day.
    Result<Date> roll(Date date, int step) const;
    Result<Date> roll_within_month(Date date, int step) const;
    Result<Date> roll_to_nearest(Date date) const;
    Result<Date> advance_business_days(Date date, std::int32_t count) const;

    /// Unused by a joint calendar.
    CalendarId id_ = CalendarId::NullCalendar;
    bool needs_easter_ = false;
    std::shared_ptr<const Joint> joint_;
};

}  // namespace dravik
