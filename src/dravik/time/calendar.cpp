/*
 * Answers business-day questions for one market or several joined, and moves dates accordingly.
 * `is_open` and `count_open` are the base: they consult the calendar's own rules, or the members
 * of a joint calendar, and expect dates that have passed `is_known`. `adjust` builds on `roll`,
 * which walks to an open day, while `advance` either counts business days or moves the date and
 * adjusts it. Copies of a joint calendar share one immutable `Joint`.
 */
#include "dravik/time/calendar.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "dravik/core/fault.hpp"
#include "dravik/time/calendars/business_day_table.hpp"
#include "dravik/time/calendars/calendar_rules.hpp"

namespace dravik {
namespace {

constexpr int later = 1;
constexpr int earlier = -1;

bool in_first_half_of_month(Date date) {
    return date.day() <= 15;
}

}  // namespace

struct Calendar::Joint {
    JointCalendarRule rule;
    /// Without repeats, which only the text keeps.
    std::vector<Calendar> members;
    // Serves as the identity of a joint calendar in `operator==`, so the order and repetition of
    // members matter there.
    std::string text;
};

Calendar::Calendar(CalendarId id) : id_(id), needs_easter_(is_limited_to_easter_dates(id)) {}

Result<Calendar> Calendar::joint(std::vector<Calendar> members, JointCalendarRule rule) {
    // Repeats count here: the same calendar given twice passes, and is then kept as one member.
    if (members.size() < 2) return fail::invalid_value("JointCalendar requires at least two calendars");
    Calendar calendar;
    Joint joint{.rule = rule, .text = formatted("JointCalendar({}", rule)};
    for (Calendar& member : members) {
        // One member limited to the Easter years limits the whole.
        calendar.needs_easter_ |= member.needs_easter_;
        // Comes before the move below, which may leave `member` empty.
        joint.text += formatted(",{}", member);
        if (std::ranges::find(joint.members, member) == joint.members.end()) joint.members.push_back(std::move(member));
    }
    joint.text += ')';
    calendar.joint_ = std::make_shared<const Joint>(std::move(joint));
    return calendar;
}

bool operator==(const Calendar& a, const Calendar& b) {
    if (a.joint_ && b.joint_) return a.joint_->text == b.joint_->text;
    // Here at least one side is not joint, so equal pointers mean that both are null, and a joint
    // calendar never equals a single one.
    return a.joint_ == b.joint_ && a.id_ == b.id_;
}

std::string to_string(const Calendar& calendar) {
    return calendar.joint_ ? calendar.joint_->text : std::string(to_string(calendar.id_));
}

Result<bool> Calendar::is_business_day(Date date) const {
    DRAVIK_CHECK(check_known(date));
    return is_open(date);
}

Result<bool> Calendar::is_end_of_month(Date date) const {
    // Starting from the day after lets closed days at the end of a month count too. If Friday the
    // 29th is followed by a weekend on the 30th and 31st, all three days answer true.
    DRAVIK_TRY(const Date next_day, date.advance(days(1)));
    DRAVIK_TRY(const Date next_business_day, roll(next_day, later));
    return next_business_day.month() != date.month();
}

Result<Date> Calendar::end_of_month(Date date) const {
    return roll(date.end_of_month(), earlier);
}

Result<Date> Calendar::adjust(Date date, BusinessDayConvention convention) const {
    using enum BusinessDayConvention;
    // Tested first, because `Unadjusted` would otherwise hand the empty date back.
    if (date.is_empty()) return fail::invalid_value("null date");
    // Every other convention keeps a business day, as most dates are.
    if (convention != Unadjusted && is_known(date) && is_open(date)) return date;
    switch (convention) {
        case Unadjusted: return date;
        case Following: return roll(date, later);
        case Preceding: return roll(date, earlier);
        case ModifiedFollowing: return roll_within_month(date, later);
        case ModifiedPreceding: return roll_within_month(date, earlier);
        case Nearest: return roll_to_nearest(date);
        case HalfMonthModifiedFollowing: {
            DRAVIK_TRY(const Date modified, roll_within_month(date, later));
            // Saturday the 14th rolls to Monday the 16th, past the middle, so the answer is Friday
            // the 13th if that is open.
            const bool crosses_middle = in_first_half_of_month(date) && !in_first_half_of_month(modified);
            return crosses_middle ? roll(date, earlier) : modified;
        }
    }
    // Each enumerator returns above, so only a value outside the enumeration gets here.
    throw Fault("unknown business day convention");
}

Result<Date> Calendar::advance(Date date, Period period, BusinessDayConvention convention,
                               bool keep_end_of_month) const {
    // Runs for days as well, although `moved` is then unused: n business days span at least n
    // calendar days, so a move that fails here could not have succeeded below.
    DRAVIK_TRY(const Date moved, date.advance(period));
    if (period.units == TimeUnit::Days) return advance_business_days(date, period.length);
    if (keep_end_of_month && period.units != TimeUnit::Weeks) {
        DRAVIK_TRY(const bool at_end_of_month, is_end_of_month(date));
        // From the last business day of February, one month leads to the last business day of
        // March and not to the same day number.
        if (at_end_of_month) return end_of_month(moved);
    }
    return adjust(moved, convention);
}

Result<std::int32_t> Calendar::business_days_between(Date from, Date to, bool include_first, bool include_last) const {
    DRAVIK_CHECK(check_known(from));
    DRAVIK_CHECK(check_known(to));
    if (from == to) return include_first && include_last && is_open(from) ? 1 : 0;
    const int step = from < to ? later : earlier;
    // An excluded end moves one day towards the other. From a Monday to the next, with the default
    // flags, the range is Monday to Sunday and counts 5 if there are no holidays; backwards the
    // count is negated.
    const Date first = include_first ? from : from.add_days(step);
    const Date last = include_last ? to : to.add_days(-step);
    return from < to ? count_open({first, last}) : -count_open({last, first});
}

Result<std::vector<Date>> Calendar::business_days(Date from, Date to) const {
    DRAVIK_CHECK(check_known(from));
    DRAVIK_CHECK(check_known(to));
    if (!joint_) return list_business_days(id_, {from, to});
    std::vector<Date> dates;
    DateRange{from, to}.for_each([&](Date date) {
        if (is_open(date)) dates.push_back(date);
    });
    return dates;
}

Result<std::vector<Date>> Calendar::holidays(Date from, Date to, bool include_weekends) const {
    DRAVIK_CHECK(check_known(from));
    DRAVIK_CHECK(check_known(to));
    std::vector<Date> dates;
    DateRange{from, to}.for_each([&](Date date) {
        // Saturday and Sunday are the weekend of every calendar that ever closes.
        if (!is_open(date) && (include_weekends || !is_weekend(date.weekday()))) dates.push_back(date);
    });
    return dates;
}

bool Calendar::is_known(Date date) const {
    return !needs_easter_ || easter_dates.contains(date);
}

Result<> Calendar::check_known(Date date) const {
    if (!is_known(date)) return fail::invalid_value("Easter year must be in 1..=9999");
    return {};
}

bool Calendar::is_open(Date date) const {
    // Qualified because the member function of the same name would otherwise hide the free one.
    if (!joint_) return dravik::is_business_day(id_, date);
    const auto open = [date](const Calendar& member) { return member.is_open(date); };
    return joint_->rule == JointCalendarRule::JoinHolidays ? std::ranges::all_of(joint_->members, open)
                                                           : std::ranges::any_of(joint_->members, open);
}

std::int32_t Calendar::count_open(DateRange range) const {
    if (!joint_) return count_business_days(id_, range);
    return range.count_if([this](Date date) { return is_open(date); });
}

Result<Date> Calendar::roll(Date date, int step) const {
    if (!joint_) {
        // An empty result means that the tables could not settle it, and the walk below takes
        // over.
        if (const auto rolled = roll_in_tabled_years(id_, date, step)) return *rolled;
    }
    while (true) {
        // Repeated at each step, since the walk may leave the years the calendar can answer for.
        // It ends on an open day or with a failure.
        DRAVIK_CHECK(check_known(date));
        if (is_open(date)) return date;
        DRAVIK_TRY(date, date.advance(days(step)));
    }
}

Result<Date> Calendar::roll_within_month(Date date, int step) const {
    DRAVIK_TRY(const Date rolled, roll(date, step));
    if (rolled == date || rolled.month() == date.month()) return rolled;
    // If the 30th and 31st are a weekend, rolling forward from the 30th reaches the next month, so
    // the roll turns back to the 29th or earlier.
    return roll(date, -step);
}

Result<Date> Calendar::roll_to_nearest(Date date) const {
    // Both directions must succeed, even where one of them is plainly nearer.
    DRAVIK_TRY(const Date following, roll(date, later));
    DRAVIK_TRY(const Date preceding, roll(date, earlier));
    return following.days_since(date) <= date.days_since(preceding) ? following : preceding;
}

Result<Date> Calendar::advance_business_days(Date date, std::int32_t count) const {
    // Holidays beyond the tables are counted one day at a time, which could take minutes over the whole range.
    if ((joint_ || has_holidays(id_)) && std::abs(count) > easter_dates.last.days_since(easter_dates.first))
        return Date::range_error();
    // A leap of as many days as remain to be counted cannot pass the answer.
    while (count != 0) {
        // Five business days from a Friday, without holidays: the first leap reaches Wednesday and
        // passes 3, the second takes the remaining 2 and reaches Friday. Backwards, `passed` is
        // negative too, so `count` still shrinks to zero. The last leap passes open days only, so
        // the result is a business day.
        DRAVIK_TRY(const Date reached, date.advance(days(count)));
        DRAVIK_TRY(const std::int32_t passed, business_days_between(date, reached, false, true));
        date = reached;
        count -= passed;
    }
    return date;
}

}  // namespace dravik
