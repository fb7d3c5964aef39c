#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/indices/interest_rate.hpp"
#include "dravik/time/date.hpp"

namespace dravik {

struct PrincipalPeriod {
    /// During the period.
    double outstanding = 0.0;
    /// At its end.
    double repayment = 0.0;
};

std::vector<PrincipalPeriod> equal_principal_schedule(double notional, std::size_t period_count);

/// Repayments that make interest plus principal the same in every period between the dates, interest being what the
/// rate compounds to over the period.
Result<std::vector<PrincipalPeriod>> equal_payment_schedule(double notional, const InterestRate& rate,
                                                            std::span<const Date> dates);

}  // namespace dravik
