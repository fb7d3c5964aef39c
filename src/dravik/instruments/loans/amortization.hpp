#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

enum class RepaymentKind : std::uint8_t {
    /// All the principal at maturity.
    Bullet,
    /// Level instalments of interest and principal.
    French,
    /// Level instalments that leave a part of the principal for maturity.
    Balloon,
};

constexpr auto names_of(RepaymentKind) {
    return names("Bullet", "French", "Balloon");
}

struct LoanRepayment {
    RepaymentKind kind = RepaymentKind::French;
    /// The share of the principal that a `Balloon` leaves, from 0 to 1.
    double balloon_fraction = 0.0;
};

/// The principal outstanding at the start of each period. A period's rate is its interest on a unit of principal, not
/// an annual rate. Fails where an instalment would not cover the interest, since the principal may never grow.
Result<std::vector<double>> compute_loan_amortization(double principal, std::span<const double> period_rates,
                                                      LoanRepayment repayment);

/// What a period of such a schedule repays. The last repays all that is left.
inline double redemption_in_period(std::span<const double> outstanding, std::size_t period) {
    return outstanding[period] - (period + 1 < outstanding.size() ? outstanding[period + 1] : 0.0);
}

}  // namespace dravik
