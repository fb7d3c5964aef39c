/*
 * Parses frequencies by name and turns them into the period between two schedule dates, dividing a
 * year of 12 months or 52 weeks by the number of periods.
 */
#include "dravik/time/frequency.hpp"

namespace dravik {

Result<Frequency> parse_frequency(std::string_view text) {
    if (const auto frequency = enum_named_ignoring_case<Frequency>(text)) return *frequency;
    return fail::invalid_value("Invalid frequency: {}", text);
}

Result<Period> tenor_of(Frequency frequency) {
    using enum Frequency;
    switch (frequency) {
        case NoFrequency: return days(0);
        case Once: return years(0);
        case Annual: return years(1);
        case Semiannual:
        case EveryFourthMonth:
        case Quarterly:
        case Bimonthly:
        // Each of these counts divides 12 exactly, as 12 / 4 = 3 months. `Once` must not get here,
        // as its code of 0 would be a divisor.
        case Monthly: return months(12 / periods_per_year(frequency));
        case EveryFourthWeek:
        case Biweekly:
        case Weekly: return weeks(52 / periods_per_year(frequency));
        case Daily: return days(1);
        case OtherFrequency: break;
    }
    return fail::invalid_value("Invalid frequency: {}", frequency);
}

}  // namespace dravik
