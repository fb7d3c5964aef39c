#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "bench/books/swap_book.hpp"
#include "bench/books/timer_passes.hpp"
#include "bench/books/workbook_benchmark.hpp"

namespace dravik::bench {
namespace {

/// Sheets S1, S2, ... of that many engine calls each, down column A, calculated.
void fill_sheets(Session& session, int sheets, int rows) {
    for (int sheet = 1; sheet <= sheets; ++sheet)
        session.run(formatted("sheet S{}\n", sheet) +
                    for_rows(rows, [](int row) { return formatted("A{} = VJ.ENGINE.PROBE(0, {})", row, row); }));
    // The first passes look at each sheet, which they have not seen before.
    session.run("calc\ntimer 20");
}

/// The ten sheets of 10,000 calls, and beside the first 1,000 contexts that fail, since a number names no context.
void fill_sheets_with_failing_contexts(Session& session) {
    fill_sheets(session, 10, 10'000);
    session.run("sheet S1\n" + for_rows(1'000, [](int row) {
                    return formatted("C{0} = VJ.CONTEXT.CREATE({0}, \"2025-03-11\", \"USD\", \"SOFR\")", row);
                }));
}

// Every pass compares each tracked cell with the formula that the workbook holds at its place, since Excel may have
// told nothing of an edit: at rest it finds each as it was.
WORKBOOK_BENCHMARK(timer_pass_at_rest) {
    constexpr int passes = 20;
    for (const auto& [sheets, rows] : {std::pair{1, 1'000}, std::pair{10, 1'000}, std::pair{1, 10'000}}) {
        Session session;
        fill_sheets(session, sheets, rows);
        report_pass(formatted("a timer pass at rest, {} tracked cells on {} sheets", sheets * rows, sheets),
                    cost_of_passes(session, passes));
    }
    Session session;
    fill_sheets(session, 10, 10'000);
    report_pass("a timer pass at rest, 100000 tracked cells on 10 sheets", cost_of_passes(session, passes), 5);
    session.run("expect S10!A10000 = 42");
}

// A cell that fails shows what its failing neighbours show, so a pass at rest also reads the label that Excel keeps
// with each, at most a hundred a pass, or gives it one.
WORKBOOK_BENCHMARK(timer_pass_at_rest_with_failing_cells) {
    Session session;
    fill_sheets_with_failing_contexts(session);
    session.run("calc\ntimer 20");
    // The passes go round the workbook in ten, and those whose slice holds the failing cells ask a hundred of their
    // labels in turn, which makes them the passes of most calls.
    constexpr int passes = 20;
    PassCost all{0, 0, 0, 0};
    PassCost longest{0, 0, 0, 0};
    PassCost most_calls{0, 0, 0, 0};
    for (int pass = 0; pass < passes; ++pass) {
        const PassCost one = cost_of_passes(session, 1);
        all = {all.milliseconds + one.milliseconds / passes, all.automation_calls + one.automation_calls / passes,
               all.formulas_read + one.formulas_read / passes, all.values_read + one.values_read / passes};
        if (one.milliseconds > longest.milliseconds) longest = one;
        if (one.automation_calls > most_calls.automation_calls) most_calls = one;
    }
    report_pass("a timer pass at rest, 100000 tracked cells on 10 sheets and 1000 failing", all, 5);
    report_pass("the longest of those passes", longest, 5);
    report_pass("the one of most calls", most_calls, 5);
    session.run("expect S1!C1000 fails \"wrong type\"");
}

/// Sheets S1, S2, ... of that many engine calls each, down column A, each reading the number beside it, calculated.
void fill_sheets_read_beside(Session& session, int sheets, int rows) {
    for (int sheet = 1; sheet <= sheets; ++sheet)
        session.run(formatted("sheet S{}\n", sheet) + for_rows(rows, [](int row) {
                        return formatted("B{0} = 1\nA{0} = VJ.ENGINE.PROBE(0, B{0})", row);
                    }));
    session.run("calc");
    // The first passes look at each sheet, which they have not seen before.
    session.run("timer 20");
}

/// One pass, in manual mode, so that what the pass has Excel calculate waits: the pass's own cost. Then the
/// calculation that it asked for.
void report_pass_and_its_calculation(Session& session, const std::string& what) {
    session.run("calculation manual");
    report_pass(what, cost_of_passes(session, 1), 20);
    const auto start = std::chrono::steady_clock::now();
    session.run("calculation automatic");
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    report("  and Excel's calculation of what it marked", elapsed.count(), "ms");
}

// A switch of Excel's reference style rewrites every formula's text, which the pass must not take for edits: it reads
// what calls read in the other style once, block by block, and each text as the registry's from then on.
WORKBOOK_BENCHMARK(timer_pass_after_style_switch) {
    Session session;
    fill_sheets_read_beside(session, 10, 10'000);
    session.run("style R1C1");
    report_pass("the first pass in R1C1 style, 100000 tracked cells on 10 sheets", cost_of_passes(session, 1), 20);
    report_pass("the passes after it, each at rest", cost_of_passes(session, 20), 5);
    session.run("style A1");
    report_pass("the first pass back in A1 style", cost_of_passes(session, 1), 20);
    session.run("expect S10!A10000 = 42");
}

// A macro deletes a row of a sheet with events off, and another inserts one: each place of the column shows the text
// that its neighbour showed before, and the pass finds the change by the sheet's used range.
WORKBOOK_BENCHMARK(timer_pass_after_unheard_change) {
    Session session;
    fill_sheets_read_beside(session, 10, 10'000);
    session.run("sheet S5\nevents off\ndelete row 5000");
    report_pass_and_its_calculation(session, "the pass that finds a row deleted unheard, 100000 tracked cells");
    report_pass("the passes after it, each at rest", cost_of_passes(session, 20), 5);
    session.run("insert row 5000\nB5000 = 1\nA5000 = VJ.ENGINE.PROBE(0, B5000)");
    report_pass_and_its_calculation(session, "the pass that finds a row inserted unheard and written");
    report_pass("the passes after it, each at rest", cost_of_passes(session, 20), 5);
    session.run("events on\nexpect S5!A5000 = 42");
}

/// Sheets S1, S2, ... of that many definitions each, down column A, each naming its object in column B and showing
/// its handle, calculated, and looked at by the timer.
void fill_sheets_of_definitions(Session& session, int sheets, int rows) {
    for (int sheet = 1; sheet <= sheets; ++sheet)
        session.run(formatted("sheet S{}\n", sheet) + for_rows(rows, [&](int row) {
                        return formatted("B{0} = \"p{1}_{0}\"\nA{0} = VJ.DISCOUNT.POLICY.CSA(B{0}, \"USD\", \"SOFR\")",
                                         row, sheet);
                    }));
    session.run("calc\ntimer 20");
}

// Definitions tell their cells apart by the handles they show, which a pass at rest reads beside their formulas.
WORKBOOK_BENCHMARK(timer_pass_at_rest_showing_handles) {
    Session session;
    fill_sheets_of_definitions(session, 10, 10'000);
    report_pass("a timer pass at rest, 100000 definitions on 10 sheets", cost_of_passes(session, 20), 5);
    session.run("expect S10!A10000 starts \"VJObject:SingleCurveCSADiscountPolicy:w1~p10_10000:\"");
}

// A row deleted in the middle of a sheet of definitions moves the 5,000 below it up by one, unheard; the definition
// in it is gone. Then a row inserted there, written again, moves them back.
WORKBOOK_BENCHMARK(timer_pass_after_unheard_change_of_definitions) {
    Session session;
    fill_sheets_of_definitions(session, 10, 10'000);
    const PassCost at_rest = cost_of_passes(session, 10);
    session.run("sheet S5\nevents off\ndelete row 5000");
    report_following(session, "a row deleted unheard among 100000 definitions", at_rest);
    session.run("insert row 5000\nB5000 = \"p5_5000\"\nA5000 = VJ.DISCOUNT.POLICY.CSA(B5000, \"USD\", \"SOFR\")");
    report_following(session, "a row inserted unheard and written", at_rest);
    session.run(R"(events on
                   calc full
                   expect S5!A5001 starts "VJObject:SingleCurveCSADiscountPolicy:w1~p5_5001:")");
}

// A macro purges a blotter of 4,000 swaps, each with its trade and value, of 100 lines, one at a time, with events off.
WORKBOOK_BENCHMARK(timer_pass_after_blotter_purged) {
    Session session;
    enter_swaps(session, 4'000);
    const double first_ms = 1e3 * session.seconds("calc");
    report("the blotter's first calculation", first_ms, "ms");
    session.run("timer 5");
    const PassCost at_rest = cost_of_passes(session, 20);
    report_pass("a timer pass at rest, a blotter of 4000 swaps", at_rest, 5);
    // Lines of the blotter alone, below the curve's quotes beside its first 30.
    std::string purge = "macro\nevents off\n";
    for (int line = 100; line >= 1; --line)
        purge += formatted("delete row {}\n", 30 * line + 1);
    session.run(purge + "end macro");
    const double marked_ms =
        report_following(session, "a blotter of 4000 swaps purged of 100 lines unheard", at_rest).calculation_ms;
    const double delivered_ms = 1e3 * session.seconds("events on\ncalc");
    report("  and the engine's answers to what it calculated", delivered_ms, "ms");
    // No line reads a purged one, so nothing that moved has anything to calculate again.
    report("  both against the first calculation", (marked_ms + delivered_ms) / first_ms, "", 0.15);
    session.run("expect C3900 > -1e9\ntimer 5");
    report_pass("a timer pass at rest after the purge", cost_of_passes(session, 20), 5);
}

// A macro with events off cuts 1,000 failing contexts among 100,000 tracked cells and pastes them two columns to the
// right: each keeps its failure, and the passes after it find where each went.
WORKBOOK_BENCHMARK(timer_pass_after_failing_contexts_cut_and_pasted) {
    Session session;
    fill_sheets_with_failing_contexts(session);
    session.run("calc\ntimer 40");
    const PassCost at_rest = cost_of_passes(session, 10);
    session.run("macro\nevents off\nmove C1:C1000 to E1\nend macro");
    // The sheet's used range, five columns of 20,000 rows, is followed a band of rows at a pass.
    report_following(session, "1000 failing contexts among 100000 tracked cells cut and pasted unheard", at_rest, 40);
    session.run(R"(events on
                   calc
                   expect S1!E1000 fails "wrong type")");
}

// A blotter of 600 lines, each a context with its curve, a swap, its trade and its value, every fourth line failing on
// a bad currency; a macro deletes a row in its middle with events off.
WORKBOOK_BENCHMARK(timer_pass_after_row_deleted_among_failing_lines) {
    constexpr int lines = 600;
    Session session;
    session.run(R"(G1 = "OIS_USD_SOFR_1Y"
                   G2 = "OIS_USD_SOFR_5Y"
                   H1 = 0.041
                   H2 = 0.038)");
    session.run(for_rows(lines, [](int row) {
        return formatted(R"(A{0} = VJ.CONTEXT.CREATE("c{0}", "2025-03-10", "{1}", "SOFR")
                            B{0} = VJ.CONTEXT.ADD.CURVE(A{0}, "SOFR", $G$1:$G$2, $H$1:$H$2)
                            C{0} = VJ.INSTRUMENT.SWAP("S{0}", A{0}, "", "", "USD", "SOFR", 1000000, {2}, 0, "Actual360",
                                                      "Simple", "Annual", "Annual", "Annual", "2D", "{3}Y")
                            D{0} = VJ.TRADE.CREATE("T{0}", A{0}, C{0}, "", "Receive")
                            E{0} = VJ.EVALUATE(A{0}, D{0}))",
                         row, row % 4 == 0 ? "QQQ" : "USD", 0.03 + 1e-6 * row, 1 + row % 10);
    }));
    const double first_ms = 1e3 * session.seconds("calc");
    session.run("timer 20");
    const PassCost at_rest = cost_of_passes(session, 10);
    report_pass("a timer pass at rest, 600 lines of which 150 fail", at_rest, 5);
    session.run("macro\nevents off\ndelete row 300\nend macro");
    const double marked_ms =
        report_following(session, "a row deleted unheard among 600 lines of which 150 fail", at_rest).calculation_ms;
    const double delivered_ms = 1e3 * session.seconds("events on\ncalc");
    report("  and the engine's answers to what it calculated", delivered_ms, "ms");
    report("  both against the first calculation", (marked_ms + delivered_ms) / first_ms, "", 0.15);
    session.run(R"(expect A303 fails "Invalid value error: Invalid currency: QQQ"
                   expect E300 < 1e9)");
}

// Two rows inserted unheard above 3,000 swaps and their trades, which a portfolio holds.
WORKBOOK_BENCHMARK(timer_pass_after_rows_inserted_above_a_portfolio) {
    Session session;
    enter_swaps(session, 3'000);
    enter_pricer(session);
    session.run(R"(J4 = VJ.PORTFOLIO.CREATE("book", B1:B3000)
                   J5 = VJ.EVALUATE.PORTFOLIO(J1, J4, J3, "Value")
                   J6 = VJ.RESULT.VALUE(J5)
                   calc
                   timer 5)");
    const PassCost at_rest = cost_of_passes(session, 10);
    session.run("events off\ninsert rows 1:2");
    report_following(session, "two rows inserted unheard above 3000 swaps under a portfolio", at_rest);
    session.run(R"(events on
                   calc
                   expect J8 < 0)");
}

// A macro clears a context's inputs with events off, and the next pass finds each cell empty and forgets it.
WORKBOOK_BENCHMARK(macro_cleared_inputs) {
    constexpr int inputs = 1'000;
    Session session;
    session.run(R"(A1 = VJ.CONTEXT.CREATE("usd", "2025-03-10", "USD", "SOFR"))");
    session.run(for_rows(inputs, [](int row) {
        return formatted(R"(B{0} = VJ.CONTEXT.ADD.QUOTE($A$1, "OIS_USD_SOFR_{0}D", 0.04))", row);
    }));
    session.run(R"(C1 = VJ.CONTEXT.QUOTE(A1, "OIS_USD_SOFR_1000D")
                   expect C1 = 0.04
                   timer 5)");
    report_pass(formatted("a timer pass at rest, a context and its {} inputs", inputs), cost_of_passes(session, 20), 5);
    session.run("events off");
    session.run(formatted("clear B1:B{}", inputs));
    // That pass gives up on the reads of single places where the inputs' rows went, and the next reads their blocks.
    report_pass(formatted("the pass that follows a macro's {} cleared inputs", inputs), cost_of_passes(session, 1),
                200);
    report_pass("the pass after it", cost_of_passes(session, 1), 200);
    session.run("timer 5");
    report_pass("a timer pass at rest once they are gone", cost_of_passes(session, 20), 5);
    session.run(R"(events on
                   expect C1 fails "quote not found")");
}

}  // namespace
}  // namespace dravik::bench
