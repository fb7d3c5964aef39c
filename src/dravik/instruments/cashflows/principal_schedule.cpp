/*
 * Splits a notional into periods, each with the amount outstanding and the repayment at its end,
 * by equal principal or by equal total payment. Both functions return an empty schedule when there
 * are no periods.
 */
#include "dravik/instruments/cashflows/principal_schedule.hpp"

namespace dravik {

std::vector<PrincipalPeriod> equal_principal_schedule(double notional, std::size_t period_count) {
    std::vector<PrincipalPeriod> periods(period_count);
    double repaid = 0.0;
    for (PrincipalPeriod& period : periods) {
        // A notional of 300 over 3 periods leaves 300, 200 and 100 outstanding and repays 100 each
        // time.
        period = {notional - repaid, notional / static_cast<double>(period_count)};
        repaid += period.repayment;
    }
    return periods;
}

// Two passes are needed because the payment, notional / annuity, depends on the growth of all
// periods. For 100 growing by 1.1 twice, the annuity is 1.73554 and the payment 57.62, so the
// repayments are 47.62 and 52.38.
Result<std::vector<PrincipalPeriod>> equal_payment_schedule(double notional, const InterestRate& rate,
                                                            std::span<const Date> dates) {
    std::vector<double> period_growth;
    double total_growth = 1.0;
    double annuity = 0.0;
    for (std::size_t i = 1; i < dates.size(); ++i) {
        DRAVIK_TRY(const double growth, rate.compound_factor(dates[i - 1], dates[i]));
        period_growth.push_back(growth);
        total_growth *= growth;
        annuity += 1.0 / total_growth;
    }

    std::vector<PrincipalPeriod> periods;
    double outstanding = notional;
    for (const double growth : period_growth) {
        periods.push_back({outstanding, notional / annuity - (growth - 1.0) * outstanding});
        outstanding -= periods.back().repayment;
    }
    return periods;
}

}  // namespace dravik
