#pragma once

#include <cstddef>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

/// A loan's accrual periods: counted forward from its start, any stub last, and never adjusted.
struct LoanSchedule {
    static Result<LoanSchedule> make(Date start, Date maturity, Period payment_tenor);

    std::size_t period_count() const { return dates.size() - 1; }

    /// For each period from `first` up to `end`, the date on which its rate was last reset. The first reset opens
    /// period `first`. Fails unless every reset opens a period.
    Result<std::vector<Date>> reset_dates(std::size_t first, std::size_t end, Period reset_tenor) const;

    /// The boundaries of the periods. Never empty.
    std::vector<Date> dates;
    Period payment_tenor;
};

}  // namespace dravik
