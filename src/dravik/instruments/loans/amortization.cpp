/*
 * Computes the principal outstanding in each period of a loan. The kind of repayment fixes the
 * share left at maturity, that share fixes one level instalment, and the balance is then rolled
 * forward. The result has one entry per rate, starting with the full principal.
 */
#include "dravik/instruments/loans/amortization.hpp"

#include <algorithm>
#include <cmath>

namespace dravik {
namespace {

/// A rise of the principal by less than this share of it is rounding.
constexpr double rise_tolerance = 1e-10;

// The balloon fraction is read only when the kind is neither bullet nor French. NaN fails the
// range test.
Result<double> share_left_at_maturity(LoanRepayment repayment) {
    if (repayment.kind == RepaymentKind::Bullet) return 1.0;
    if (repayment.kind == RepaymentKind::French) return 0.0;
    if (repayment.balloon_fraction >= 0.0 && repayment.balloon_fraction <= 1.0) return repayment.balloon_fraction;
    return fail::invalid_value("Loan balloon fraction must be in [0, 1]");
}

// Solves principal = instalment * annuity + balloon * discount. For 100 with a balloon of 50 and
// two rates of 0.1, the discount ends at 0.82645 and the annuity at 1.73554, so the instalment is
// 33.81.
Result<double> level_instalment(double principal, double balloon, std::span<const double> period_rates) {
    double discount = 1.0;
    double annuity = 0.0;
    for (const double rate : period_rates) {
        discount /= 1.0 + rate;
        annuity += discount;
    }
    const double instalment = std::fma(-balloon, discount, principal) / annuity;
    if (!std::isfinite(instalment) || annuity <= 0.0) return fail::invalid_value("Invalid loan annuity factor");
    return instalment;
}

}  // namespace

Result<std::vector<double>> compute_loan_amortization(double principal, std::span<const double> period_rates,
                                                      LoanRepayment repayment) {
    // A rate of -1 or less would make the growth factor zero or negative, and the instalment
    // divides by it.
    const auto is_rate = [](double rate) { return std::isfinite(rate) && rate > -1.0; };
    if (!std::isfinite(principal) || principal <= 0.0 || period_rates.empty() ||
        !std::ranges::all_of(period_rates, is_rate))
        return fail::invalid_value("Invalid loan amortization rate or schedule");

    DRAVIK_TRY(const double share_left, share_left_at_maturity(repayment));
    std::vector<double> outstanding(period_rates.size(), principal);
    // No level instalment is the interest alone on months of unequal length.
    if (share_left == 1.0) return outstanding;

    DRAVIK_TRY(const double instalment, level_instalment(principal, share_left * principal, period_rates));
    // Stops one short, as the balance after the last instalment is not part of the result. In the
    // example above the second entry is 110 - 33.81 = 76.19.
    for (std::size_t k = 0; k + 1 < outstanding.size(); ++k) {
        const double next = std::fma(outstanding[k], 1.0 + period_rates[k], -instalment);
        if (!std::isfinite(next) || next <= 0.0 || next > outstanding[k] + rise_tolerance * principal)
            return fail::invalid_value("Loan amortization must retain positive, nonincreasing principal");
        // Flattens a rise within the tolerance, so the balances never increase.
        outstanding[k + 1] = std::min(outstanding[k], next);
    }
    return outstanding;
}

}  // namespace dravik
