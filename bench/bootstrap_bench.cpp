/*
 * Times the bootstrap of a SOFR discount curve and of a credit curve on ten CDS tenors. The quotes
 * are made before the timed loops, and so is the discount curve that the credit curve needs. The
 * first benchmark prepares its curve afresh in each iteration, so its figure covers preparation as
 * well as building.
 */
#include <benchmark/benchmark.h>

#include "dravik/bootstrap/credit_curve_bootstrap.hpp"
#include "tests/dravik/bootstrap/quote_sheet.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

void curve_ois_30(benchmark::State& state) {
    const QuoteSheet sheet{.quotes = sofr_quotes(), .curves = {sofr_curve_configuration()}};
    for (auto _ : state) {
        const PreparedCurve prepared = must(PreparedCurve::prepare(sheet.curves.front(), sheet.environment()));
        benchmark::DoNotOptimize(prepared.dependencies());
        benchmark::DoNotOptimize(must(prepared.build({})));
    }
}
BENCHMARK(curve_ois_30);

void credit_curve_10(benchmark::State& state) {
    QuoteSheet sheet{.quotes = sofr_quotes(), .curves = {sofr_curve_configuration()}};
    const DiscountCurveElement sofr{MarketIndex::SOFR, must(sheet.build_curves()).at(MarketIndex::SOFR)};
    QuoteRows spreads;
    // Spreads rise by 0.0002 for each year of tenor, from 0.0082 at one year to 0.0140 at thirty.
    for (const int tenor : {1, 2, 3, 4, 5, 7, 10, 15, 20, 30})
        spreads.emplace_back(formatted("Cds_ACME_USD_{}Y", tenor), 0.008 + 0.0002 * tenor);
    const CreditCurveConfiguration configuration{.market_index = MarketIndex::credit("ACME"),
                                                 .discount_index = MarketIndex::SOFR,
                                                 .recovery = 0.4,
                                                 .quotes = sheet.add_quotes(spreads)};
    for (auto _ : state)
        benchmark::DoNotOptimize(must(bootstrap_credit_curve(configuration, sheet.quotes, QuoteLevel::Mid, sofr)));
}
BENCHMARK(credit_curve_10);

}  // namespace
}  // namespace dravik
