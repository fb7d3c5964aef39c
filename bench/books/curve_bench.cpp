#include <cmath>
#include <string>
#include <utility>

#include "bench/books/workbook_benchmark.hpp"

namespace dravik::bench {
namespace {

/// A context with a curve of the quotes in G1:H`pillars`, a ten-year swap on it, and cells that ask for the swap's
/// value and its sensitivities.
void enter_curve(Session& session, int pillars) {
    session.run(formatted(R"(J1 = VJ.CONTEXT.CREATE("usd", "2025-03-10", "USD", "SOFR")
                             J2 = VJ.CONTEXT.ADD.CURVE(J1, "SOFR", G1:G{0}, H1:H{0})
                             J3 = VJ.INSTRUMENT.SWAP("S", J1, "", "", "USD", "SOFR", 1000000, 0.04, 0, "Actual360",
                                                     "Simple", "Annual", "Annual", "Annual", "2D", "10Y")
                             J4 = VJ.TRADE.CREATE("T", J1, J3, "", "Receive")
                             J5 = VJ.EVALUATE(J1, J4, "Value")
                             J6 = VJ.EVALUATE(J1, J4, "Sensitivities"))",
                          pillars));
}

/// Enters the quotes in G1:H`pillars`, row r's identifier and level from `quote_of_row(r)`, then the curve and its
/// swap, and reports their first calculation.
template <class QuoteOfRow>
void report_curve(Session& session, int pillars, const QuoteOfRow& quote_of_row) {
    session.run(for_rows(pillars, [&](int row) {
        const auto [identifier, level] = quote_of_row(row);
        return formatted("G{0} = \"{1}\"\nH{0} = {2}", row, identifier, level);
    }));
    enter_curve(session, pillars);
    report("first calculation", session.seconds("calc"), "s", 2);
    report("  peak resident memory", static_cast<double>(peak_resident_bytes()) / (1 << 20), "MB", 300);
    session.run("expect J5 <> 0\nexpect J6 starts \"\"");
}

WORKBOOK_BENCHMARK(curve_discount_factors) {
    Session session;
    report_curve(session, 10'000, [](int row) {
        return std::pair(formatted("DiscountFactor_USD_SOFR_{}D", row), std::exp(-0.04 * row / 365.0));
    });
    report_main_thread_views(session);
}

WORKBOOK_BENCHMARK(curve_weekly_ois) {
    constexpr int pillars = 2'000;
    Session session;
    report_curve(session, pillars,
                 [](int row) { return std::pair(formatted("OIS_USD_SOFR_{}W", row), 0.043 - 0.01 * row / pillars); });
    // Calculating what is at rest takes a few microseconds of this.
    const double seconds = session.seconds(R"(request query(view = "nodes", handle = J1, curve = "SOFR")
                                              expect @reply.error contains "from at least 2000 quotes")");
    report("the browser's nodes view on the main thread", seconds, "s", 0.25);
    // The workers answer it instead.
    session.run(R"(request submit(view = "nodes", handle = J1, curve = "SOFR")
                   request take
                   expect @reply.result.rows.255.0 = "OIS_USD_SOFR_255W")");
    report_main_thread_views(session);
}

// Five hundred bonds of monthly coupons, maturing a month apart from fifty years on: as many quotes as the main thread
// once built a curve of, but 426,000 cash flows. Beside it, a context of two curves that the main thread may just
// build: 400 weekly OIS quotes, and 300 bonds of monthly coupons from ten years on.
WORKBOOK_BENCHMARK(curve_long_bonds) {
    constexpr int bonds = 500;
    Session session;
    report_curve(session, bonds, [](int row) {
        return std::pair(formatted("FixedRateBond_USD_SOFR_{}M_Monthly_0.04", 600 + row), 0.04);
    });
    const double seconds = session.seconds(R"(request query(view = "nodes", handle = J1, curve = "SOFR")
                                              expect @reply.error contains "from at least 500 quotes")");
    report("the browser's nodes view on the main thread", seconds, "s", 0.25);

    session.run(for_rows(400, [](int row) { return formatted("L{0} = \"OIS_USD_SOFR_{0}W\"\nM{0} = 0.04", row); }));
    session.run(for_rows(300, [](int row) {
        return formatted("N{0} = \"FixedRateBond_USD_FedFunds_{1}M_Monthly_0.04\"\nO{0} = 0.04", row, 120 + row);
    }));
    session.run(R"(K1 = VJ.CONTEXT.CREATE("near", "2025-03-10", "USD", "SOFR")
                   K2 = VJ.CONTEXT.ADD.CURVE(K1, "SOFR", L1:L400, M1:M400)
                   K3 = VJ.CONTEXT.ADD.CURVE(K1, "FedFunds", N1:N300, O1:O300)
                   calc)");
    report_main_thread_views(session);
    session.run(R"(request query(view = "nodes", handle = K1, curve = "FedFunds")
                   expect @reply.rows.count = 301)");
}

}  // namespace
}  // namespace dravik::bench
