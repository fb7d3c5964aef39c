/*
 * Adds a term and keeps what rounding dropped in a second number, storing both only once the
 * checks have passed.
 */
#include "dravik/pricers/aggregation/compensated_sum.hpp"

#include <cmath>

namespace dravik {

Result<> CompensatedSum::add(double term) {
    const double sum = sum_ + term;
    if (!std::isfinite(sum)) return fail::invalid_value("Nonfinite aggregation result");
    // The smaller operand loses digits: 1e16 + 1 rounds to 1e16, and (1e16 - 1e16) + 1 recovers
    // the 1.
    const double lost = std::abs(term) <= std::abs(sum_) ? (sum_ - sum) + term : (term - sum) + sum_;
    const double compensation = compensation_ + lost;
    if (!std::isfinite(sum + compensation)) return fail::invalid_value("Aggregation overflow");
    sum_ = sum;
    compensation_ = compensation;
    return {};
}

}  // namespace dravik
