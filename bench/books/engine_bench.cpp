/*
 * Measures how the engine's work grows with the number of probe cells, and how it recovers when
 * the companion attaches after the cells were calculated. The first benchmark runs the same steps
 * on books of 10,000 and 100,000 cells and compares them; the second spreads 10,000 cells over
 * four sheets. Both check the answers and the engine's completed count, so that a time stands for
 * work that was really done.
 */
#include <chrono>

#include "bench/books/workbook_benchmark.hpp"

namespace dravik::bench {
namespace {

// The mean over 10,000 pulses, as one is too short to time alone. Freeing each reply is part of
// the figure.
double idle_pulse_microseconds(const companion::Exports& exports) {
    constexpr int pulses = 10'000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < pulses; ++i)
        exports.vj_browser_free(exports.vj_engine_pulse());
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / pulses;
}

// What one book yields, kept together so that two sizes can be compared.
struct ProbeFigures {
    double calculation_seconds;
    double bytes_per_cell;
    double idle_pulse_microseconds;
    double clearing_seconds;
    double longest_pulse_ms;
};

// The steps depend on their order: memory is read before the session exists, so its own share
// counts, and the idle pulses are timed once the cells are at rest but still subscribed.
ProbeFigures measure_probes(int cells) {
    const std::size_t bytes_before = resident_bytes();
    Session session;
    // The fraction of a row is dropped, so each cell is a dispatch of its own and answers one number.
    session.run(
        for_rows(cells, [](int row) { return formatted("A{} = VJ.ENGINE.PROBE(0, {})", row, 1 + row * 1e-6); }));
    ProbeFigures figures{.calculation_seconds = session.seconds("calc")};
    figures.bytes_per_cell = static_cast<double>(resident_bytes() - bytes_before) / cells;
    // Each probe answers 42, so the first and last cells add up to 84. A completed count equal to
    // the cells shows that no two shared a dispatch.
    session.run(formatted("expect A1 + A{0} = 84\nrequest metrics\nexpect @reply.completed = {0}", cells));
    figures.idle_pulse_microseconds = idle_pulse_microseconds(session.excel().exports());
    // Forgetting one cell has all the others committed again.
    session.run("clear A1\ncalc");
    figures.clearing_seconds = session.seconds(formatted("clear A1:A{}\ncalc", cells));
    session.run("request metrics\nexpect @reply.subscriptions = 0");
    // Read last, so that the clearing is covered as well as the first calculation.
    figures.longest_pulse_ms = session.metric("max_dispatch_ms");
    return figures;
}

WORKBOOK_BENCHMARK(engine_probes) {
    // The small book is closed before the large one opens. Its bytes a cell are divided by ten
    // below because its 10,000 cells are spread over 100,000.
    const ProbeFigures few = measure_probes(10'000);
    const ProbeFigures many = measure_probes(100'000);
    report("10,000 cells to rest", few.calculation_seconds, "s");
    report("100,000 cells to rest", many.calculation_seconds, "s", 3);
    report("  against 10,000", many.calculation_seconds / few.calculation_seconds, "times", 13);
    report("clearing 100,000 cells", many.clearing_seconds, "s");
    // Ten times the cells should cost about ten times as much; 13 leaves some slack, while
    // quadratic growth would give 100.
    report("  against 10,000", many.clearing_seconds / few.clearing_seconds, "times", 13);
    // The second book reuses the memory that the first has given back.
    report("memory for a cell", (many.bytes_per_cell + few.bytes_per_cell / 10) / 1024, "KB", 4);
    report("idle pulse with 10,000 cells", few.idle_pulse_microseconds, "us", 10);
    report("idle pulse with 100,000 cells", many.idle_pulse_microseconds, "us", 10);
    report("longest pulse", many.longest_pulse_ms, "ms", 30);
}

WORKBOOK_BENCHMARK(late_companion) {
    constexpr int sheets = 4;
    constexpr int cells_per_sheet = 2'500;
    Session session;
    session.run("companion off");
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        session.run(formatted("sheet S{}", sheet));
        // Every other row, so that the cells are as many areas as there are cells; each a dispatch of its own.
        session.run(for_rows(cells_per_sheet, [&](int row) {
            // The arguments run on from sheet to sheet without repeating: 1.0002501 for the first
            // cell of S1, 1.00125 for the last of S4.
            return formatted("A{} = VJ.ENGINE.PROBE(0, {})", 2 * row - 1, 1 + (sheet * cells_per_sheet + row) * 1e-7);
        }));
    }
    session.run(formatted("calc\nexpect S{}!A1 fails \"Load the matching\"", sheets));
    // The count is cumulative, so the difference leaves out the calculation made while the
    // companion was off.
    const std::size_t at_once_before = session.excel().calculations_at_once();
    const double seconds = session.seconds("companion on\ncalc");
    const std::size_t at_once = session.excel().calculations_at_once() - at_once_before;
    session.run(formatted("expect S1!A1 + S{}!A{} = 84\nrequest metrics\nexpect @reply.completed = {}", sheets,
                          2 * cells_per_sheet - 1, sheets * cells_per_sheet));
    report("10,000 engine cells back after the companion attaches", seconds, "s", 2);
    // At most one for each sheet means that its 2,500 separate areas are recalculated together.
    report("  recalculations for each sheet", static_cast<double>(at_once) / sheets, "", 1);
}

}  // namespace
}  // namespace dravik::bench
