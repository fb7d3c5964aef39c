/*
 * Generates the boundaries of a loan's accrual periods and matches rate resets to them.
 * `reset_dates` walks the periods and the resets side by side, and takes each further reset from
 * `nth_reset`, which counts from a fixed origin rather than from the reset before.
 */
#include "dravik/instruments/loans/loan_schedule.hpp"

#include <cstdint>
#include <optional>
#include <utility>

#include "dravik/time/schedule.hpp"

namespace dravik {
namespace {

// Tenors in other units have no fixed length in months, and `nth_reset` then counts from the
// boundary that opens period `first`.
std::optional<std::int32_t> length_in_months(Period tenor) {
    if (tenor.units == TimeUnit::Months) return tenor.length;
    if (tenor.units == TimeUnit::Years) return 12 * tenor.length;
    return std::nullopt;
}

/// Months are counted from the loan's start, as the payments' are: counted from a 28 February that stands for the 31st,
/// a reset would miss the payment in March.
Result<Date> nth_reset(const LoanSchedule& schedule, std::size_t first, Period reset_tenor, std::int32_t count) {
    const auto payment_months = length_in_months(schedule.payment_tenor);
    const auto reset_months = length_in_months(reset_tenor);
    if (!payment_months || !reset_months) return schedule.dates[first].advance(reset_tenor, count);
    // With quarterly payments, `first` at 3 and half-yearly resets, the second reset after the
    // first falls 9 + 2 * 6 = 21 months from the start.
    const std::int32_t months_to_first = static_cast<std::int32_t>(first) * *payment_months;
    return schedule.dates.front().advance(months(months_to_first + count * *reset_months));
}

}  // namespace

Result<LoanSchedule> LoanSchedule::make(Date start, Date maturity, Period payment_tenor) {
    const MakeSchedule settings{.effective_date = start,
                                .termination_date = maturity,
                                .tenor = payment_tenor,
                                .rule = DateGenerationRule::Forward};
    DRAVIK_TRY(Schedule schedule, settings.build());
    return LoanSchedule{std::move(schedule.dates), payment_tenor};
}

Result<std::vector<Date>> LoanSchedule::reset_dates(std::size_t first, std::size_t end, Period reset_tenor) const {
    std::vector<Date> resets;
    resets.reserve(end - first);
    std::int32_t count = 0;
    Date latest;
    Date next = dates[first];
    for (std::size_t period = first; period < end; ++period) {
        // Holds at once for period `first`, so `latest` is set before it is stored. With monthly
        // payments and quarterly resets, periods 0 to 2 share one date and period 3 takes the
        // next.
        if (next == dates[period]) {
            latest = next;
            DRAVIK_TRY(next, nth_reset(*this, first, reset_tenor, ++count));
        }
        // A reset on the next boundary is left for the next pass. One inside the period, as with
        // monthly resets on quarterly payments, fails.
        if (next < dates[period + 1])
            return fail::invalid_value("Loan resets must align with payment accrual boundaries");
        resets.push_back(latest);
    }
    return resets;
}

}  // namespace dravik
