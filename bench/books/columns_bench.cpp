#include <string>
#include <string_view>

#include "bench/books/workbook_benchmark.hpp"

namespace dravik::bench {
namespace {

struct Cost {
    double seconds = 0;
    double peak_megabytes = 0;
};

/// Of calculating a cell that is entered, from the memory that the process holds when the calculation begins.
Cost cost_of(Session& session, std::string_view statement) {
    session.run(statement);
    const bool has_own_peak = reset_peak_resident_bytes();
    const double seconds = session.seconds("calc");
    return {seconds, has_own_peak ? static_cast<double>(peak_resident_bytes()) / (1 << 20) : 0};
}

void report_against(std::string_view what, const Cost& cost, const Cost& hand_over) {
    report(what, cost.seconds / hand_over.seconds, "times", 1.5);
    if (hand_over.peak_megabytes > 0)
        report("  its peak resident memory, against the host's", cost.peak_megabytes / hand_over.peak_megabytes,
               "times", 1.5);
}

// Excel hands a function a whole column as 1,048,576 cells, here two columns of which two rows are filled.
WORKBOOK_BENCHMARK(whole_columns) {
    Session session;
    session.run(R"(D1 = {"OIS_USD_SOFR_1Y", 0.041; "OIS_USD_SOFR_2Y", 0.039}
                   B1 = VJ.CONTEXT.CREATE("columns", "2025-03-10", "USD", "SOFR")
                   B2 = VJ.CONTEXT.CREATE("table", "2025-03-10", "USD", "SOFR")
                   B3 = VJ.CONTEXT.CREATE("block", "2025-03-10", "USD", "SOFR")
                   C3 = VJ.CONTEXT.ADD.CURVE(B3, "SOFR", D1:D2, E1:E2)
                   calc)");
    // A utility that refuses the columns as soon as it has them: what is left is the host's own hand-over.
    const Cost hand_over = cost_of(session, R"(A1 = VJ.CALENDAR.IS.HOLIDAY(D1:E1048576, "TARGET"))");
    report("the host's hand-over of two whole columns to a function", hand_over.seconds, "s");
    if (hand_over.peak_megabytes > 0) report("  the host's peak resident memory", hand_over.peak_megabytes, "MB");
    session.run("expect A1 = #VALUE!");

    report_against("a curve of two quotes over the columns, against that",
                   cost_of(session, R"(C1 = VJ.CONTEXT.ADD.CURVE(B1, "SOFR", D:D, E:E))"), hand_over);
    report_against("a quote table over the columns, against that",
                   cost_of(session, "C2 = VJ.CONTEXT.ADD.QUOTES(B2, D:D, E:E)"), hand_over);
    // Two readers that refuse the columns at their first blank.
    report_against("interpolation nodes over the columns, against that",
                   cost_of(session, "C4 = VJ.INTERPOLATE.BILINEAR(0.5, 0.5, D:D, E1:E2, E:E)"), hand_over);
    // The engine's answer comes with a second call, to which the host hands the columns over again.
    report_against("a history's instruments and timestamps over the columns, against two such hand-overs",
                   cost_of(session, R"(C5 = VJ.EVALUATE.FROM.SNAPSHOT("store", D:D, E:E, "pricer"))"),
                   {2 * hand_over.seconds, hand_over.peak_megabytes});
    session.run(R"(expect C4 = #VALUE!
                   expect C5 fails "instruments must be text")");
    session.run(R"(F1 = VJ.CURVE.DISCOUNT(VJ.CURVE.GET(B1, "SOFR"), "2027-03-10")
                   F3 = VJ.CURVE.DISCOUNT(VJ.CURVE.GET(B3, "SOFR"), "2027-03-10")
                   F2 = VJ.CONTEXT.QUOTE(B2, "OIS_USD_SOFR_2Y")
                   expect F1 = F3
                   expect F1 < 1
                   expect F2 = 0.039)");
}

}  // namespace
}  // namespace dravik::bench
