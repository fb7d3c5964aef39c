/*
 * Turns short text into dates for the tests and prints dates in their failure messages.
 */
#include "tests/dravik/time/dates.hpp"

#include <ostream>

#include "dravik/core/text.hpp"
#include "tests/support/results.hpp"

namespace dravik {

Date iso_date(std::string_view text) {
    return must(Date::parse(text));
}

std::vector<Date> iso_dates(std::string_view text) {
    std::vector<Date> dates;
    if (text.empty()) return dates;
    for (const std::string_view field : split(text, ' ')) {
        // A year makes at least three parts, as in "2024-01-15", against two in "04-15". The first
        // date must have a year, since back() needs a date before it.
        const bool has_year = split(field, '-').size() > 2;
        dates.push_back(has_year ? iso_date(field) : iso_date(formatted("{}-{}", dates.back().year(), field)));
    }
    return dates;
}

std::ostream& operator<<(std::ostream& out, Date date) {
    return out << to_string(date);
}

}  // namespace dravik
