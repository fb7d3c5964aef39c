#include <chrono>
#include <cstdint>
#include <string>

#include "bench/books/workbook_benchmark.hpp"

namespace dravik::bench {
namespace {

/// What one pass of the add-in's timer costs Excel's main thread, with what it asks of the object model.
struct PassCost {
    double milliseconds;
    double automation_calls;
    double formulas_read;
};

PassCost cost_of_passes(Session& session, int passes) {
    auto& state = session.excel().objects().state();
    const std::uint64_t calls = state.automation_calls;
    const std::uint64_t formulas = state.formulas_read;
    const auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < passes; ++pass)
        session.excel().tick();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return {elapsed.count() / passes, static_cast<double>(state.automation_calls - calls) / passes,
            static_cast<double>(state.formulas_read - formulas) / passes};
}

void report_pass(const std::string& what, const PassCost& cost, std::optional<double> target_ms = std::nullopt) {
    report(what, cost.milliseconds, "ms", target_ms);
    report("  automation calls", cost.automation_calls, "calls");
    report("  formulas read", cost.formulas_read, "cells");
}

/// Sheets S1, S2, ... of that many engine calls each, down column A, calculated.
void fill_sheets(Session& session, int sheets, int rows) {
    for (int sheet = 1; sheet <= sheets; ++sheet)
        session.run(formatted("sheet S{}\n", sheet) +
                    for_rows(rows, [](int row) { return formatted("A{} = VJ.ENGINE.PROBE(0, {})", row, row); }));
    session.run("calc");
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
                   events off)");
    session.run(formatted("clear B1:B{}", inputs));
    report_pass(formatted("the pass that follows a macro's {} cleared inputs", inputs), cost_of_passes(session, 1),
                200);
    session.run(R"(events on
                   expect C1 fails "quote not found")");
}

}  // namespace
}  // namespace dravik::bench
