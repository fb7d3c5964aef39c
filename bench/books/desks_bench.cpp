#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bench/books/swap_book.hpp"
#include "bench/books/timer_passes.hpp"
#include "bench/books/workbook_benchmark.hpp"

namespace dravik::bench {
namespace {

enum class Line { Empty, Swap, Context, Policy, Probe };

/// A desk on sheet Desk, a line a row from the first, drawn at random: swaps with their trades and values on the
/// market's context (Market!J1); contexts of their own, each with its curve, a swap, its trade and its value, one in
/// four failing on a bad currency; discount policies, which show their handles; and engine calls. The desk keeps what
/// lies on each row as rows move, so that a history can tell where a line went.
class Desk {
public:
    Desk(Session& session, int lines, std::uint64_t seed) : session_(session) {
        session_.run("sheet Market");
        enter_swaps(session_, 0);
        session_.run("sheet Desk");
        std::mt19937_64 draw(seed);
        std::string text;
        kinds_.push_back(Line::Empty);
        for (int row = 1; row <= lines; ++row) {
            const std::uint64_t roll = draw() % 10;
            const Line kind = roll < 5 ? Line::Swap : roll < 7 ? Line::Context : roll < 9 ? Line::Policy : Line::Probe;
            kinds_.push_back(kind);
            text += line(kind, row);
        }
        session_.run(text);
    }

    int tracked_cells() const {
        int cells = 0;
        for (const Line kind : kinds_)
            cells += kind == Line::Swap ? 3 : kind == Line::Context ? 5 : kind == Line::Empty ? 0 : 1;
        return cells;
    }

    int rows() const { return static_cast<int>(kinds_.size()) - 1; }

    /// The first row from this one that holds a swap on the market's context, whose value is in column C.
    int swap_from(int row) const {
        while (kinds_.at(static_cast<std::size_t>(row)) != Line::Swap)
            ++row;
        return row;
    }

    void move_row(int from, int to) {
        if (to >= static_cast<int>(kinds_.size())) kinds_.resize(static_cast<std::size_t>(to) + 1, Line::Empty);
        kinds_[static_cast<std::size_t>(to)] = std::exchange(kinds_[static_cast<std::size_t>(from)], Line::Empty);
    }

    /// Rows inserted before this row, as it was before any of the areas.
    void insert_rows(int row, int count) {
        kinds_.insert(kinds_.begin() + row, static_cast<std::size_t>(count), Line::Empty);
    }

    void clear_row(int row) { kinds_.at(static_cast<std::size_t>(row)) = Line::Empty; }

private:
    static std::string line(Line kind, int row) {
        const std::string swap_terms = formatted(R"("USD", "SOFR", 1000000, {}, 0, "Actual360", "Simple", "Annual",
                                                    "Annual", "Annual", "2D", "{}Y")",
                                                 0.03 + 1e-6 * row, 1 + row % 30);
        switch (kind) {
            case Line::Swap:
                return formatted(R"(A{0} = VJ.INSTRUMENT.SWAP("S{0}", Market!$J$1, "", "", {1})
                                B{0} = VJ.TRADE.CREATE("T{0}", Market!$J$1, A{0}, "", "Receive")
                                C{0} = VJ.EVALUATE(Market!$J$1, B{0})
                             )",
                                 row, swap_terms);
            case Line::Context:
                return formatted(R"(A{0} = VJ.CONTEXT.CREATE("c{0}", "2025-03-10", "{1}", "SOFR")
                                B{0} = VJ.CONTEXT.ADD.CURVE(A{0}, "SOFR", Market!$G$1:$G$30, Market!$H$1:$H$30)
                                C{0} = VJ.INSTRUMENT.SWAP("S{0}", A{0}, "", "", {2})
                                D{0} = VJ.TRADE.CREATE("T{0}", A{0}, C{0}, "", "Receive")
                                E{0} = VJ.EVALUATE(A{0}, D{0})
                             )",
                                 row, row % 4 == 0 ? "QQQ" : "USD", swap_terms);
            case Line::Policy:
                return formatted("F{0} = \"p{0}\"\nA{0} = VJ.DISCOUNT.POLICY.CSA(F{0}, \"USD\", \"SOFR\")\n", row);
            case Line::Probe: return formatted("F{0} = {0}\nA{0} = VJ.ENGINE.PROBE(0, F{0})\n", row);
            case Line::Empty: break;
        }
        return {};
    }

    Session& session_;
    std::vector<Line> kinds_;
};

/// Follows a change: the passes in manual mode, then Excel's calculation of what they marked and the engine's answers
/// to it, against the desk's first calculation, and then the passes at rest after it.
void follow(Session& session, const std::string& what, const PassCost& at_rest, double first_ms) {
    // A change of many rows takes a few dozen passes to follow, each moving a share of the cells.
    const Following following = report_following(session, what, at_rest, 40);
    const double delivered_ms = 1e3 * session.seconds("events on\ncalc");
    report("  and the engine's answers to what it calculated", delivered_ms, "ms");
    report("  both against the first calculation", (following.calculation_ms + delivered_ms) / first_ms, "");
    session.run("timer 20");
}

/// Plays the histories on a desk of that many lines, each with events off and then followed by the timer's passes.
void play_histories(int lines, std::uint64_t seed) {
    Session session;
    Desk desk(session, lines, seed);
    const double first_ms = 1e3 * session.seconds("calc");
    report(formatted("a desk of {} lines and {} tracked cells, its first calculation", lines, desk.tracked_cells()),
           first_ms, "ms");
    session.run("timer 20");
    PassCost at_rest = cost_of_passes(session, 10);
    report_pass("  a timer pass at rest", at_rest, 5);
    // The value of a line that a history moves, as the desk at rest shows it, is what its new place shows after.
    double value = 0;
    const auto remember_value = [&](int row) {
        value = std::get<double>(session.excel().value(formatted("C{}", row)));
    };
    const auto expect_value = [&](int row) { session.run(formatted("expect C{} = {} within 1e-9", row, value)); };
    // A history's longest pass is the longest that the timer held Excel from its change to the next, the passes that
    // Excel gives as a calculation begins and ends included.
    double longest_ms = 0;
    const auto play = [&](const std::string& what, const std::string& change, const std::function<void()>& check) {
        session.excel().longest_timer_message = {};
        session.run(change);
        follow(session, what, at_rest, first_ms);
        check();
        const double history_ms = session.excel().longest_timer_message.count();
        report("  the longest pass of all, wherever Excel gave it", history_ms, "ms", 20);
        longest_ms = std::max(longest_ms, history_ms);
        at_rest = cost_of_passes(session, 10);
    };

    // A line moved whole below the desk, and the reference style switched, in manual mode.
    int moved = desk.swap_from(desk.rows() / 2);
    const int below = desk.rows() + 3;
    remember_value(moved);
    desk.move_row(moved, below);
    play("a line moved whole and R1C1 style, in manual mode",
         formatted("calculation manual\nevents off\nmove {0}:{0} to A{1}\nstyle R1C1", moved, below),
         [&] { expect_value(below); });
    play("back to A1 style", "events off\nstyle A1", [] {});

    // 200 lines sorted the other way round by moves, through rows below the desk.
    const int sorted = desk.rows() / 4;
    constexpr int sorted_lines = 200;
    const int spare = desk.rows() + 10;
    moved = desk.swap_from(sorted);
    remember_value(moved);
    std::string sort = formatted("macro\nevents off\nmove {}:{} to A{}\n", sorted, sorted + sorted_lines - 1, spare);
    for (int line = 0; line < sorted_lines; ++line)
        desk.move_row(sorted + line, spare + line);
    for (int line = 0; line < sorted_lines; ++line) {
        sort += formatted("move {0}:{0} to A{1}\n", spare + line, sorted + sorted_lines - 1 - line);
        desk.move_row(spare + line, sorted + sorted_lines - 1 - line);
    }
    play(formatted("{} lines sorted by moves", sorted_lines), sort + "end macro",
         [&] { expect_value(2 * sorted + sorted_lines - 1 - moved); });

    // Formulas hidden on the first 3,782 rows, and the sheet protected: Excel shows no formula of theirs.
    const int hidden = std::min(3'782, desk.rows());
    play(formatted("formulas hidden on {} rows and the sheet protected", hidden),
         formatted("events off\nhide formulas A1:F{}\nprotect sheet", hidden), [] {});

    // Rows inserted in three areas at once.
    const int areas[] = {desk.rows() / 5, desk.rows() / 2, 4 * desk.rows() / 5};
    moved = desk.swap_from(areas[2] + 1);
    remember_value(moved);
    desk.insert_rows(areas[2], 3);
    desk.insert_rows(areas[1], 1);
    desk.insert_rows(areas[0], 2);
    moved += 6;
    play("rows inserted in three areas",
         formatted("unprotect sheet\nevents off\ninsert rows {0}:{1},{2},{3}:{4}", areas[0], areas[0] + 1, areas[1],
                   areas[2], areas[2] + 2),
         [&] { expect_value(moved); });

    // A third of the lines cleared, at most 3,650 of them, and the workbook reopened.
    const int cleared = std::min(3'650, desk.rows() / 3);
    const int first_cleared = desk.rows() / 3;
    moved = desk.swap_from(first_cleared + cleared);
    remember_value(moved);
    for (int row = first_cleared; row < first_cleared + cleared; ++row)
        desk.clear_row(row);
    play(formatted("{} lines cleared and the workbook reopened", cleared),
         formatted("macro\nevents off\nclear A{}:F{}\nend macro\nreopen", first_cleared, first_cleared + cleared - 1),
         [&] {
             expect_value(moved);
             session.run(formatted("expect A{} empty", first_cleared));
         });

    report("the longest pass of these histories", longest_ms, "ms", 20);
}

// Random desks of 3,000 to 30,000 tracked cells, each through a history of changes that Excel does not tell of: a
// move of a whole row with a switch of the reference style, a sort by moves, formulas hidden on a protected sheet, rows
// inserted in three areas, and a reopen after lines cleared. A pass costs what the change costs, and what it has Excel
// calculate is what the change touched.
WORKBOOK_BENCHMARK(timer_passes_on_random_desks) {
    for (const auto& [lines, seed] : {std::pair{1'100, 1}, std::pair{3'600, 2}, std::pair{10'700, 3}})
        play_histories(lines, static_cast<std::uint64_t>(seed));
}

}  // namespace
}  // namespace dravik::bench
