#include <array>

#include "bench/books/workbook_benchmark.hpp"

namespace dravik::bench {
namespace {

constexpr std::array tenors{"1W",  "2W",  "3W",  "1M",  "2M",  "3M",  "4M",  "5M",  "6M",  "9M",
                            "1Y",  "18M", "2Y",  "3Y",  "4Y",  "5Y",  "6Y",  "7Y",  "8Y",  "9Y",
                            "10Y", "11Y", "12Y", "15Y", "20Y", "25Y", "30Y", "35Y", "40Y", "50Y"};

std::string quote_row(int row) {
    return formatted(R"(G{} = {{"OIS_USD_SOFR_{}", {}}})", row, tenors.at(row - 1), 0.0432 - 0.0002 * row);
}

/// An instrument, a trade and a value. No two swaps have the same rate.
std::string swap_row(int row) {
    return formatted(R"(A{0} = VJ.INSTRUMENT.SWAP("S{0}", J1, "", "", "USD", "SOFR", 1000000, {1}, 0,
                                                  "Actual360", "Simple", "Annual", "Annual", "Annual", "2D", "{2}Y")
                        B{0} = VJ.TRADE.CREATE("T{0}", J1, A{0}, "", "Receive")
                        C{0} = VJ.EVALUATE(J1, B{0}))",
                     row, 0.03 + 1e-6 * row, 1 + row % 30);
}

void enter_swaps(Session& session, int swaps) {
    session.run(for_rows(static_cast<int>(tenors.size()), quote_row));
    session.run(R"(J1 = VJ.CONTEXT.CREATE("usd", "2025-03-10", "USD", "SOFR")
                   J2 = VJ.CONTEXT.ADD.CURVE(J1, "SOFR", G1:G30, H1:H30))");
    session.run(for_rows(swaps, swap_row));
}

/// Raises the five-year quote, and sees that a five-year receiver loses by it.
double seconds_after_quote_change(Session& session, int change) {
    return session.seconds(formatted("remember before = C4\nH16 = {}\nexpect C4 < @before", 0.04 + 1e-5 * change));
}

struct BookFigures {
    double first_seconds;
    double again_seconds;
};

BookFigures measure_book(int swaps) {
    Session session;
    enter_swaps(session, swaps);
    const double first_seconds = session.seconds("calc");
    return {first_seconds, seconds_after_quote_change(session, 1)};
}

WORKBOOK_BENCHMARK(swap_book) {
    const BookFigures few = measure_book(1'000);
    const BookFigures many = measure_book(10'000);
    report("10,000 swaps, first calculation", many.first_seconds, "s", 1.5);
    report("  against 1,000", many.first_seconds / few.first_seconds, "times", 13);
    report("10,000 swaps, after one quote changes", many.again_seconds, "s", 1.5);
    report("  against 1,000", many.again_seconds / few.again_seconds, "times", 13);
}

WORKBOOK_BENCHMARK(swap_book_portfolio) {
    Session session;
    enter_swaps(session, 10'000);
    session.run(R"(calc
                   J3 = VJ.PRICER.CREATE("linear", "DiscountedCashflowPricer", VJ.DISCOUNT.POLICY.CSA("csa", "USD", "SOFR"))
                   J4 = VJ.PORTFOLIO.CREATE("book", B1:B10000)
                   J5 = VJ.EVALUATE.PORTFOLIO(J1, J4, J3, {"Value", "Sensitivities"})
                   J6 = VJ.RESULT.VALUE(J5)
                   L1 = VJ.RESULT.SENSITIVITIES(J5))");
    report("value and sensitivities of 10,000 swaps", session.seconds("calc"), "s", 0.3);
    session.run("expect J6 < 0\nexpect L31 starts \"OIS_USD_SOFR\"");
}

WORKBOOK_BENCHMARK(swap_book_memory) {
    constexpr int warming_changes = 5;
    constexpr int changes = 50;
    Session session;
    enter_swaps(session, 2'000);
    double warm_bytes = 0.0;
    for (int change = 1; change <= changes; ++change) {
        seconds_after_quote_change(session, change);
        if (change == warming_changes) warm_bytes = static_cast<double>(resident_bytes());
    }
    report("2,000 swaps after 5 quote changes", warm_bytes / (1 << 20), "MB");
    report("  after 50, against that", static_cast<double>(resident_bytes()) / warm_bytes, "times", 1.05);
}

}  // namespace
}  // namespace dravik::bench
