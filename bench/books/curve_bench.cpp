#include <cmath>
#include <string>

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

void report_curve(Session& session, int pillars) {
    enter_curve(session, pillars);
    report("first calculation", session.seconds("calc"), "s", 2);
    report("  peak resident memory", static_cast<double>(peak_resident_bytes()) / (1 << 20), "MB", 300);
    session.run("expect J5 <> 0\nexpect J6 starts \"\"");
}

WORKBOOK_BENCHMARK(curve_discount_factors) {
    constexpr int pillars = 10'000;
    Session session;
    session.run(for_rows(pillars, [](int row) {
        return formatted(R"(G{0} = "DiscountFactor_USD_SOFR_{0}D"
                            H{0} = {1})",
                         row, std::exp(-0.04 * row / 365.0));
    }));
    report_curve(session, pillars);
}

WORKBOOK_BENCHMARK(curve_weekly_ois) {
    constexpr int pillars = 2'000;
    Session session;
    session.run(for_rows(pillars, [](int row) {
        return formatted(R"(G{0} = "OIS_USD_SOFR_{0}W"
                            H{0} = {1})",
                         row, 0.043 - 0.01 * row / pillars);
    }));
    report_curve(session, pillars);
    // Calculating what is at rest takes a few microseconds of this.
    const double seconds = session.seconds(R"(request query(view = "nodes", handle = J1, curve = "SOFR")
                                              expect @reply.error starts "Its curves would be bootstrapped from 2000")");
    report("the browser's nodes view on the main thread", seconds, "s", 0.25);
    // The workers answer it instead.
    session.run(R"(request submit(view = "nodes", handle = J1, curve = "SOFR")
                   request take
                   expect @reply.result.rows.255.0 = "OIS_USD_SOFR_255W")");
}

}  // namespace
}  // namespace dravik::bench
