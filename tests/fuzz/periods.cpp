// Periods and tenors: what parses writes a text that parses back to it, and any parsed period can be added, and moves
// a date or a business day, with a failure as a value, never a fault.

#include "addin/xl/text_inputs.hpp"
#include "dravik/core/text.hpp"
#include "dravik/time/calendar.hpp"
#include "dravik/time/period.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace dravik::fuzz {
namespace {

void move_dates(Period period) {
    static const Calendar target = *Calendar::parse("TARGET");
    for (const Date date : {Date::from_ymd(2024, 1, 31), Date::from_ymd(2024, 2, 29), Date::EMPTY, Date::LAST,
                            Date::from_ymd(Date::first_year, 1, 2)}) {
        const auto advanced = date.advance(period, 3);
        if (advanced) require(!advanced->is_empty(), "an advanced date is a date", to_string(period));
        (void)target.advance(date, period, BusinessDayConvention::ModifiedFollowing, true);
    }
}

}  // namespace
}  // namespace dravik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dravik;
    using namespace dravik::fuzz;
    const std::string_view text = text_of(data, size);
    const auto input = addin::parse_period_input(text);
    const auto period = Period::parse(text);
    require(input.has_value() == Period::parse(trim(text)).has_value(), "a cell's period is the trimmed text's", text);
    if (!period) {
        require(!to_string(period.error()).empty(), "a refused period has a message", text);
        return 0;
    }
    const std::string written = to_string(*period);
    const auto again = Period::parse(written);
    require(again && *again == *period, "a period's text parses back to it", written);
    require(!diagnostic_text(*period).empty(), "a period has a diagnostic text");
    if (const auto sum = period->add(*period)) require(sum->units == period->units, "a period doubles in its unit");
    move_dates(*period);
    return 0;
}
