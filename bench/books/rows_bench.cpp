#include "bench/books/workbook_benchmark.hpp"

namespace dravik::bench {
namespace {

/// The time taken to insert a row above the formulas and to delete it again, each with its change event and all that
/// the event sets off.
struct Cost {
    double inserted_seconds;
    double deleted_seconds;
};

template <class FormulaOf>
Cost cost_of_a_row(Session& session, int rows, const FormulaOf& formula_of) {
    session.run(for_rows(rows, [&](int row) { return formatted("A{} = {}", row, formula_of(row)); }));
    session.run("calc");
    const double inserted = session.seconds("insert row 1");
    return {inserted, session.seconds("delete row 1")};
}

// Excel tells of whole rows inserted or deleted by one change event for the rows, and the add-in then moves every cell
// that it tracks after them, each definition keeping its name.
WORKBOOK_BENCHMARK(rows_of_definitions) {
    constexpr int definitions = 5'000;
    const auto definition = [](int row) {
        return formatted(R"(VJ.CONTEXT.CREATE("c{}", "2025-03-10", "USD", "SOFR"))", row);
    };
    Cost host;
    {
        // The same rows of formulas that do not call the add-in: what is left is the host's own share.
        Session session;
        host = cost_of_a_row(session, definitions, [](int row) { return formatted("{} + 1", row); });
    }
    Session session;
    const Cost followed = cost_of_a_row(session, definitions, definition);
    report("a row inserted above 5,000 definitions, followed", followed.inserted_seconds, "s");
    report("  the host's own share", host.inserted_seconds, "s");
    report("the row deleted again, followed", followed.deleted_seconds, "s");
    report("  the host's own share", host.deleted_seconds, "s");
    session.run(formatted(R"(B1 = {}
                             expect B1 fails "already defined in Sheet1!A1"
                             insert row 1
                             B1 = {}
                             expect B1 fails "already defined in Sheet1!A{}")",
                          definition(1), definition(definitions), definitions + 1));
}

}  // namespace
}  // namespace dravik::bench
