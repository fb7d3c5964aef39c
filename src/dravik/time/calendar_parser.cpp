/*
 * Parses the display text of a calendar, including joint calendars nested in one another.
 * `parse_calendar` matches a name unless it finds the joint prefix; `parse_joint` then splits the
 * arguments and calls `parse_calendar` on each member, with a depth count that limits the
 * recursion.
 */
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>

#include "dravik/core/text.hpp"
#include "dravik/time/calendar.hpp"

namespace dravik {
namespace {

constexpr std::string_view joint_opening = "jointcalendar(";
// Bounds the stack that nested text can use. The outermost joint calendar has depth 1, so 32
// levels are accepted.
constexpr int max_joint_depth = 32;

/// What a country's name alone stands for.
constexpr std::array main_markets{CalendarId::AustraliaSettlement, CalendarId::CanadaSettlement, CalendarId::ChinaSSE,
                                  CalendarId::NewZealandWellington, CalendarId::SouthKoreaSettlement};

std::optional<CalendarId> calendar_named(std::string_view text) {
    for (const CalendarId id : main_markets) {
        const std::string_view name = to_string(id);
        // A name without a parenthesis is compared whole, since `find` then returns `npos`.
        if (equal_ignoring_case(text, name.substr(0, name.find('(')))) return id;
    }
    return enum_named_ignoring_case<CalendarId>(text);
}

/// The fields between the commas that stand outside parentheses; none when the parentheses do not pair up.
std::vector<std::string_view> split_arguments(std::string_view text) {
    std::vector<std::string_view> arguments;
    std::size_t start = 0;
    std::ptrdiff_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        // Stops at once, so that ")(" is refused although its parentheses balance in number.
        if (text[i] == ')' && --depth < 0) return {};
        // "x,jointcalendar(y,z),w" has three fields, since the comma between y and z lies at depth
        // 1.
        if (text[i] == ',' && depth == 0) {
            arguments.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (depth != 0) return {};
    // Even empty text yields one field, so an empty result can only mean unpaired parentheses.
    arguments.push_back(text.substr(start));
    return arguments;
}

Result<Calendar> parse_calendar(std::string_view text, int depth);

/// The text is in lower case, and the messages quote it so.
Result<Calendar> parse_joint(std::string_view text, int depth) {
    const auto invalid = [text] { return fail::invalid_value("Invalid joint calendar: {}", text); };
    // The caller has matched the opening, which ends in '(', so a final ')' also proves the text
    // long enough for the subtraction below.
    if (!text.ends_with(')') || depth > max_joint_depth) return invalid();
    const auto arguments = split_arguments(text.substr(joint_opening.size(), text.size() - joint_opening.size() - 1));
    if (arguments.empty()) return invalid();
    const auto rule = enum_named_ignoring_case<JointCalendarRule>(arguments.front());
    if (!rule) return invalid();

    std::vector<Calendar> members;
    // The first argument is the rule. Too few members are left for `Calendar::joint` to refuse.
    for (const std::string_view argument : std::span(arguments).subspan(1)) {
        DRAVIK_TRY(Calendar member, parse_calendar(argument, depth));
        members.push_back(std::move(member));
    }
    return Calendar::joint(std::move(members), *rule);
}

Result<Calendar> parse_calendar(std::string_view text, int depth) {
    // `substr` stops at the end of a shorter text. The lowered copy lives until `parse_joint`
    // returns, which the argument views into it rely on.
    if (equal_ignoring_case(text.substr(0, joint_opening.size()), joint_opening))
        return parse_joint(to_lower(text), depth + 1);
    if (const auto id = calendar_named(text)) return Calendar(*id);
    return fail::invalid_value("Invalid calendar: {}", text);
}

}  // namespace

Result<Calendar> Calendar::parse(std::string_view text) {
    return parse_calendar(text, 0);
}

}  // namespace dravik
