#include "addin/lifecycle/shifted_rows.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "tests/addin/lifecycle/following.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin::lifecycle_tests {
namespace {

// The cells that a row deleted unheard moves are moved a share at a pass, each pass moving no cell onto another's
// place; what Excel shows at each place then tells the cell that the registry tracks there. A cell written meanwhile
// may stand where one is still to go: the passes then follow the sheet afresh, as it stands.
TEST_F(Following, MovesTheCellsThatRowsMovedAShareAPass) {
    constexpr int rows = 5'000;
    for (const bool written_meanwhile : {false, true}) {
        SCOPED_TRACE(written_meanwhile ? "a cell written between passes" : "at rest between passes");
        must(excel.activate_sheet(written_meanwhile ? "Written" : "AtRest"));
        for (int row = 1; row <= rows; ++row)
            must(excel.enter(formatted("A{}", row), formatted("VJ.INPUT({})", row)));
        const WorkbookRegistry* registry = calculate_at_rest();
        ASSERT_NE(registry, nullptr);
        const SheetId sheet = excel.sheet().id;
        const auto tracks_what_excel_shows = [&] {
            for (int row = 1; row < rows; ++row) {
                const std::optional<std::string> handle = registry->cells().shown_handle({sheet, row - 1, 0});
                if (!handle || host::Value(*handle) != excel.value(formatted("A{}", row))) return false;
            }
            return !registry->cells().tracks({sheet, rows - 1, 0});
        };

        excel.set_calculation(host::Calculation::Manual);
        excel.enable_events(false);
        must(excel.remove(host::Band{Axis::Rows, 99, 1}));
        // The pass that finds the rows moved, and the one that makes the first share.
        auto& model = excel.objects().state();
        for (int pass = 0; pass < 2; ++pass) {
            const std::uint64_t before = model.formulas_read;
            excel.tick();
            EXPECT_LE(model.formulas_read - before, most_cells_moved_at_a_pass);
        }
        EXPECT_FALSE(tracks_what_excel_shows());
        // By hand, over the cell that the share moved up to, the place where the next cell is to go.
        if (written_meanwhile) {
            excel.enable_events(true);
            must(excel.enter(formatted("A{}", 100 + most_cells_moved_at_a_pass), "VJ.INPUT(0)"));
            must(excel.calculate_without_pulse());
            // The cell written is never taken for the one that was to go there.
            excel.tick();
            const std::string written = formatted("A{}", 100 + most_cells_moved_at_a_pass);
            const std::optional<std::string> handle =
                registry->cells().shown_handle({sheet, 99 + static_cast<std::int32_t>(most_cells_moved_at_a_pass), 0});
            EXPECT_TRUE(handle && host::Value(*handle) == excel.value(written));
        }
        // The shares left, and a pass that finds the sheet afresh where a cell was written.
        const int shares = static_cast<int>((rows - 100) / most_cells_moved_at_a_pass);
        for (int pass = 0; pass < shares + 1; ++pass)
            excel.tick();
        EXPECT_TRUE(tracks_what_excel_shows());
        excel.enable_events(true);
        excel.set_calculation(host::Calculation::Automatic);
    }
}

// Where Excel calculates a cell that is still to move between two shares, its call is taken for the cell that the
// registry holds at its place, and where a cell still to move is cleared, the registry forgets the one that it holds
// there: what the pass found no longer holds, and the next pass follows the sheet whole, as it stands, rather than
// make the shares left. Events are on from the first share, so that Excel tells of the calculation and of the edit,
// and nothing else leaves the sheet unsettled. Each case on a sheet of its own.
TEST_F(Following, FollowsASheetWholeWhereACellStillToMoveChangedBetweenShares) {
    constexpr int rows = 5'000;
    const struct {
        const char* name;
        bool clears;
    } cases[] = {
        {"a line still to move calculated", false},
        {"a line still to move cleared", true},
    };
    Values notes_shown;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        must(excel.activate_sheet(each.clears ? "Cleared" : "Calculated"));
        for (int row = 1; row <= rows; ++row) {
            must(excel.enter(formatted("B{}", row), formatted("{}", row)));
            must(excel.enter(formatted("A{}", row), formatted("VJ.INPUT(B{})", row)));
        }
        const WorkbookRegistry* registry = calculate_at_rest();
        ASSERT_NE(registry, nullptr);
        const SheetId sheet = excel.sheet().id;

        excel.enable_events(false);
        must(excel.remove(host::Band{Axis::Rows, 99, 1}));
        // The pass that finds the rows moved, and the one that makes the first share.
        excel.tick();
        excel.tick();
        excel.enable_events(true);
        // Far below what the next share moves, which the pass at the start of the calculation makes.
        const std::string line = formatted("{}4701", each.clears ? 'A' : 'B');
        must(each.clears ? excel.clear(line) : excel.enter(line, "-1"));
        must(excel.calculate_without_pulse());
        excel.tick();
        // Each place tracks the cell that Excel shows there, and each line's note holds the value that its row shows.
        for (int row = 1; row <= rows; ++row) {
            const host::Value shown = excel.value(formatted("A{}", row));
            const std::optional<std::string> handle = registry->cells().shown_handle({sheet, row - 1, 0});
            ASSERT_EQ(handle.has_value(), std::holds_alternative<std::string>(shown)) << "A" << row;
            if (!handle) continue;
            ASSERT_EQ(host::Value(*handle), shown) << "A" << row;
            notes_shown.push_back(static_cast<int>(std::get<double>(excel.value(formatted("B{}", row)))));
        }
        std::ranges::sort(notes_shown);
        EXPECT_EQ(notes(), notes_shown);
    }
}

// The cells of rows deleted unheard let go of their jobs at the pass that finds where the rows took the cells below,
// whose results would otherwise wait for places that call no longer, or call as other cells: also a reader, to whose
// place no cell below moves.
TEST_F(Following, DropsTheJobsOfTheCellsOfDeletedRowsAtThePassThatFindsTheMoves) {
    constexpr int rows = 1'000;
    for (int row = 1; row <= rows; ++row)
        must(excel.enter(formatted("A{}", row), formatted("VJ.INPUT({})", row)));
    must(excel.enter("B500", "VJ.READ(A500)"));
    const WorkbookRegistry* registry = calculate_at_rest();
    ASSERT_NE(registry, nullptr);
    const SheetId sheet = excel.sheet().id;
    excel.enable_events(false);
    must(excel.remove(host::Band{Axis::Rows, 499, 2}));
    engine.forgotten.clear();
    excel.tick();
    for (const CellId& gone : {CellId{sheet, 499, 0}, CellId{sheet, 500, 0}, CellId{sheet, 499, 1}})
        EXPECT_EQ(std::ranges::count(engine.forgotten, gone), 1)
            << "row " << gone.row + 1 << ", column " << gone.column;
    EXPECT_EQ(registry->tracked_cell_count(), std::size_t{rows - 2});
    EXPECT_FALSE(registry->cells().tracks({sheet, rows - 2, 0}));
    excel.enable_events(true);
}

// A cell emptied unheard while the moves that rows made are made a share at a pass is found only once they all are, and
// a pass at rest then comes to it. A result that waits for it, which no cell can take there, is dropped at the next
// pass all the same, or a calculation would wait on it until then; one whose place still shows its formula is not.
TEST_F(Following, DropsAResultWaitingForACellEmptiedWhileTheMovesAreMadeAShareAPass) {
    constexpr int rows = 5'000;
    for (int row = 1; row <= rows; ++row)
        must(excel.enter(formatted("A{}", row), formatted("VJ.INPUT({})", row)));
    for (const char* reader : {"B10", "B20"})
        must(excel.enter(reader, "VJ.READ(A10)"));
    const WorkbookRegistry* registry = calculate_at_rest();
    ASSERT_NE(registry, nullptr);
    const SheetId sheet = excel.sheet().id;
    const CellId emptied{sheet, 9, 1};
    const CellId kept{sheet, 19, 1};

    excel.set_calculation(host::Calculation::Manual);
    excel.enable_events(false);
    must(excel.remove(host::Band{Axis::Rows, 99, 1}));
    // The pass that finds the rows moved, and the one that makes the first share.
    excel.tick();
    excel.tick();
    must(excel.clear("B10"));
    engine.untaken = {emptied, kept};
    engine.forgotten.clear();
    excel.tick();
    EXPECT_EQ(std::ranges::count(engine.forgotten, emptied), 1);
    EXPECT_EQ(engine.untaken, std::vector{kept});
    // The last line is still to move.
    EXPECT_TRUE(registry->cells().tracks({sheet, rows - 1, 0}));
    excel.enable_events(true);
    excel.set_calculation(host::Calculation::Automatic);
}

// Rows deleted unheard move the cells below them with all that they hold, and Excel calculates none of them again for
// that, a context input's cell, which keeps its name, among them: only a reader of a deleted cell, whose reference
// Excel rewrote. Where a cell called before the pass found the moves, its call may have been taken for another cell's,
// as a moved one's would, and the sheet is calculated again.
TEST_F(Following, CalculatesAgainOnlyWhatRowsDeletedUnheardChanged) {
    constexpr int rows = 1'000;
    for (const bool called_before : {false, true}) {
        SCOPED_TRACE(called_before ? "a cell written and calculated before the pass" : "no call before the pass");
        must(excel.activate_sheet(called_before ? "Written" : "Unwritten"));
        const char prefix = called_before ? 'w' : 'u';
        for (int row = 1; row <= rows; ++row) {
            must(excel.enter(formatted("B{}", row), formatted("\"{}{}\"", prefix, row)));
            must(excel.enter(formatted("A{}", row), formatted("VJ.NOTE(B{0}, {0})", row)));
        }
        must(excel.enter("C700", "VJ.READ(A500)"));
        must(excel.enter("C800", "VJ.INPUT(1)"));
        const WorkbookRegistry* registry = calculate_at_rest();
        ASSERT_NE(registry, nullptr);
        const SheetId sheet = excel.sheet().id;
        const host::Value input = excel.value("C800");

        excel.enable_events(false);
        must(excel.remove(host::Band{Axis::Rows, 499, 1}));
        if (called_before) {
            // Inside a macro, which calculates with no pass of the timer.
            excel.begin_macro();
            must(excel.enter("C10", "VJ.NOTE(\"written\", 0)"));
            must(excel.calculate_without_pulse());
            excel.end_macro();
        }
        const std::uint64_t calls = registry->cells().calls_begun();
        for (int pass = 0; pass < 3; ++pass)
            excel.tick();
        must(excel.calculate_without_pulse());
        const std::uint64_t recalculated = registry->cells().calls_begun() - calls;
        if (called_before)
            EXPECT_GE(recalculated, std::uint64_t{rows});
        else
            EXPECT_EQ(recalculated, 1U);
        for (int row = 1; row < rows; ++row) {
            const std::optional<std::string> handle = registry->cells().shown_handle({sheet, row - 1, 0});
            ASSERT_TRUE(handle && host::Value(*handle) == excel.value(formatted("A{}", row))) << "A" << row;
        }
        EXPECT_EQ(excel.value("C699"), host::Value(host::CellError::Value));
        if (!called_before) {
            EXPECT_EQ(excel.value("C799"), input);
        }
        excel.enable_events(true);
    }
}

}  // namespace
}  // namespace dravik::addin::lifecycle_tests
