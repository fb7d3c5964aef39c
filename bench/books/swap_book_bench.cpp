/*
 * Times a sheet of swaps at 1,000 and 10,000 rows, a portfolio evaluated over 10,000 of them, and
 * the memory held across a thousand quote changes. Each measurement fills a fresh session through
 * enter_swaps, and those with a portfolio enter the pricer before the formulas that read J3.
 */
#include "bench/books/swap_book.hpp"

namespace dravik::bench {
namespace {

/// Raises the five-year quote, and sees that a five-year receiver loses by it.
double seconds_after_quote_change(Session& session, int change) {
    // The change must grow from call to call in a session: 1 sets 0.04001 and 1,000 sets 0.05,
    // while a repeated one would leave C4 equal to the remembered value and break the strict
    // comparison.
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
    // Cost in strict proportion to the swaps would give 10 here.
    report("  against 1,000", many.first_seconds / few.first_seconds, "times", 13);
    report("10,000 swaps, after one quote changes", many.again_seconds, "s", 1.5);
    report("  against 1,000", many.again_seconds / few.again_seconds, "times", 13);
}

WORKBOOK_BENCHMARK(swap_book_portfolio) {
    Session session;
    enter_swaps(session, 10'000);
    // Calculating now keeps the swaps' own first calculation out of the time reported below.
    session.run("calc");
    enter_pricer(session);
    session.run(R"(J4 = VJ.PORTFOLIO.CREATE("book", B1:B10000)
                   J5 = VJ.EVALUATE.PORTFOLIO(J1, J4, J3, {"Value", "Sensitivities"})
                   J6 = VJ.RESULT.VALUE(J5)
                   L1 = VJ.RESULT.SENSITIVITIES(J5))");
    report("value and sensitivities of 10,000 swaps", session.seconds("calc"), "s", 0.3);
    session.run("expect J6 < 0\nexpect L31 starts \"OIS_USD_SOFR\"");
    report_main_thread_views(session);
}

WORKBOOK_BENCHMARK(swap_book_memory) {
    constexpr int warming_changes = 5;
    constexpr int changes = 1'000;
    Session session;
    enter_swaps(session, 2'000);
    enter_pricer(session);
    session.run(R"(J4 = VJ.PORTFOLIO.CREATE("book", B1:B2000)
                   J5 = VJ.EVALUATE.PORTFOLIO(J1, J4, J3, {"Value", "Sensitivities"})
                   J6 = VJ.RESULT.VALUE(J5))");
    double warm_bytes = 0.0;
    double halfway_bytes = 0.0;
    for (int change = 1; change <= changes; ++change) {
        seconds_after_quote_change(session, change);
        // Later sizes are divided by this one, so what the first five changes allocate does not
        // count as growth: from 200 MB, 1.05 allows 210 MB.
        if (change == warming_changes) warm_bytes = static_cast<double>(resident_bytes());
        if (change == changes / 2) halfway_bytes = static_cast<double>(resident_bytes());
    }
    report("2,000 swaps and a portfolio after 5 quote changes", warm_bytes / (1 << 20), "MB");
    report("  after 500, against that", halfway_bytes / warm_bytes, "times", 1.05);
    report("  after 1,000, against that", static_cast<double>(resident_bytes()) / warm_bytes, "times", 1.05);
    session.run("expect J6 < 0");
}

}  // namespace
}  // namespace dravik::bench
