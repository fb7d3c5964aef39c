/*
 * Times the solving of a fair rate for a thirty-year loan with a borrower's credit and prepayment,
 * on a market made beforehand.
 */
#include <benchmark/benchmark.h>

#include "tests/dravik/bootstrap/sofr_market.hpp"
#include "tests/dravik/pricers/loans/sample_loans.hpp"

namespace dravik {
namespace {

void loan_fair_rate_30y(benchmark::State& state) {
    MarketInputs inputs{.quotes = sofr_quotes(), .curve_configurations = {sofr_curve_configuration()}};
    MakeLoan maker = fixed_loan(0.06, years(30));
    maker.credit_index = add_borrower(inputs);
    maker.prepayment = ConstantCpr{0.08};
    const MarketData market(inputs);
    const AnyPosition loan = loan_position(maker, market);
    const LoanPricer pricer(sofr_collateral());

    // An untimed first call, which keeps whatever is done only on first use out of the figure.
    fair_rate_of(pricer, loan, market);
    for (auto _ : state)
        benchmark::DoNotOptimize(fair_rate_of(pricer, loan, market));
}
BENCHMARK(loan_fair_rate_30y);

}  // namespace
}  // namespace dravik
