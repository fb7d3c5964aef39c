#include <chrono>
#include <cstdio>
#include <string>

#include "bench/books/swap_book.hpp"
#include "bench/books/workbook_benchmark.hpp"

namespace dravik::bench {
namespace {

constexpr int days = 250;
constexpr int swaps_a_day = 100;

/// Counted from 1, which is the date of the swap book's own market.
std::string weekday(int number) {
    using namespace std::chrono;
    const year_month_day date(sys_days(2025y / March / 10) +
                              std::chrono::days((number - 1) / 5 * 7 + (number - 1) % 5));
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02u-%02u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
    return text;
}

/// The day's close and fixing, and a market whose quotes are all shifted by an amount of its own.
std::string market_row(int day) {
    std::string quotes;
    for (int quote = 1; quote <= 30; ++quote)
        quotes += formatted("{}{}", quote == 1 ? "" : ";", 0.0432 - 0.0002 * quote + 1e-5 * day);
    return formatted(R"(A{0} = {{"{1}T21:00:00Z", "SOFR", "{1}", 0.043}}
                        E{0} = VJ.CONTEXT.CREATE("{1}", C{0}, "USD", "SOFR")
                        F{0} = VJ.CONTEXT.ADD.CURVE(E{0}, "SOFR", Sheet1!G1:G30, {{{2}}}))",
                     day, weekday(day), quotes);
}

std::string history_row(int row) {
    return formatted("H{0} = Sheet1!B{1}\nI{0} = A{2}", row, 1 + (row - 1) / days, 1 + (row - 1) % days);
}

// The swaps start on the third day, so nearly every row compounds a running coupon from fixings.
WORKBOOK_BENCHMARK(history_over_snapshots) {
    Session session;
    enter_swaps(session, swaps_a_day);
    enter_pricer(session);
    session.run("sheet History");
    session.run(for_rows(days, market_row) + for_rows(days * swaps_a_day, history_row));
    session.run(R"(G1 = VJ.SNAPSHOT.FROM.RANGE("closes", E1:E250, A1:A250)
                   G2 = VJ.CONTEXT.ADD.FIXINGS(E250, B1:B250, C1:C250, D1:D250)
                   G3 = VJ.EVALUATE(E250, H25000)
                   calc
                   J1 = VJ.EVALUATE.FROM.SNAPSHOT(G1, H1:H25000, I1:I25000, Sheet1!J3, "Value", G2))");
    report("100 swaps over 250 daily snapshots", session.seconds("calc"), "s", 0.5);
    session.run("expect J25000 = G3 within 0");
    report_main_thread_views(session);
}

WORKBOOK_BENCHMARK(range_of_trades) {
    Session session;
    enter_swaps(session, 10'000);
    session.run("calc\nD1 = VJ.EVALUATE.RANGE(J1, B1:B10000)");
    report("10,000 trades as one range", session.seconds("calc"), "s", 0.1);
    session.run("expect D1# = C1:C10000 within 0");
    report_main_thread_views(session);
}

}  // namespace
}  // namespace dravik::bench
