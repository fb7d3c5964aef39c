#include "addin/lifecycle/unheard_changes.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/addin/lifecycle/following.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin::lifecycle_tests {
namespace {

// A workbook of over 10,000 tracked cells is checked a slice a pass: 10,000 cells, or fewer where their formulas are
// long, each pass going on from the last and round to the first cells.
TEST_F(Following, ChecksALargeWorkbookASliceAPassAndFindsWhatChangedInAnySlice) {
    check_slices(15'000, 0);
}

TEST_F(Following, ChecksALargeWorkbookOfLongFormulasInSmallerSlices) {
    check_slices(12'500, 20);
}

// Once the passes at rest have gone round a large workbook, each takes its slice from what they gathered of the tracked
// cells, which holds only while none calls, moves or goes: a cell that calls with another formula, and rows inserted
// as Excel tells, are then checked as they are now, and a change unheard in any slice is still found.
TEST_F(Following, ChecksALargeWorkbookAtRestAsItsCellsAreNowAfterTheyCallOrMove) {
    // Not a whole number of slices, so that the passes go round to the start within one.
    constexpr int cells = 14'200;
    for (int i = 0; i < cells; ++i)
        must(excel.enter(formatted("B{}", i + 2), formatted("VJ.INPUT({})", 10'000 + i)));
    must(excel.enter("D1", "10005"));
    must(excel.enter("B7", "VJ.INPUT($D$1)"));
    const WorkbookRegistry* registry = calculate_at_rest();
    ASSERT_NE(registry, nullptr);
    const std::size_t length = registry->cells().last_formula({excel.sheet().id, 1, 1}).value_or("").size();
    const std::size_t per_pass =
        std::min(most_cells_checked_at_rest / 2, (most_characters_checked_at_rest + length - 1) / length);
    const int passes_round = static_cast<int>(cells / per_pass) + 2;
    const auto expect_at_rest = [&](const char* after) {
        for (int pass = 0; pass < 2 * passes_round; ++pass) {
            const auto& model = excel.objects().state();
            const std::uint64_t read_before = model.formulas_read;
            excel.tick();
            EXPECT_LE(model.formulas_read - read_before, per_pass) << after << ", pass " << pass;
        }
    };
    expect_at_rest("at rest");
    // The cell that reads it shows another handle.
    must(excel.enter("D1", "20005"));
    calculate();
    expect_at_rest("a cell that called with another input");
    must(excel.enter("B12", "VJ.INPUT(20010)"));
    calculate();
    expect_at_rest("a cell that called with another formula");
    must(excel.insert(host::Band{Axis::Rows, 1, 1}));
    calculate();
    expect_at_rest("rows inserted");
    EXPECT_EQ(registry->cells().last_formula({excel.sheet().id, 12, 1}), "=VJ.INPUT(20010)");

    excel.enable_events(false);
    std::vector<int> cleared;
    for (int row = 4; row < cells; row += 2'500) {
        must(excel.clear(formatted("B{}", row)));
        cleared.push_back(row);
    }
    for (int pass = 0; pass < 3; ++pass)
        excel.tick();
    EXPECT_EQ(registry->tracked_cell_count(), cells - cleared.size());
    for (const int row : cleared)
        EXPECT_FALSE(registry->cells().tracks({excel.sheet().id, row - 1, 1})) << row;
}

// A slice of many failing cells has their labels asked in turn at the passes that check it, a hundred a pass, and goes
// on past them, so that failing cells lengthen no pass's round of the workbook: a cell cleared unheard at its end is
// found as soon as in a workbook without them.
TEST_F(Following, AsksTheLabelsOfASliceOfManyFailingCellsInTurnAndFindsAChangeBeyondThemAsSoon) {
    constexpr int failing = 1'000;
    constexpr int inputs = 14'000;
    for (int row = 1; row <= failing; ++row)
        must(excel.enter(formatted("C{}", row), "VJ.READ(\"none\")"));
    for (int row = 1; row <= inputs; ++row)
        must(excel.enter(formatted("B{}", row), formatted("VJ.INPUT({})", 10'000 + row)));
    const WorkbookRegistry* registry = calculate_at_rest();
    ASSERT_NE(registry, nullptr);
    const auto labelled = [&] {
        int cells = 0;
        for (int row = 1; row <= failing; ++row)
            cells += registry->cells().label({excel.sheet().id, row - 1, 2}) != 0;
        return cells;
    };
    for (int pass = 0; pass < 30; ++pass) {
        const int before = labelled();
        const int asked = calls_of("ID", [&] { excel.tick(); });
        EXPECT_LE(asked, 2 * 100) << "pass " << pass;
        EXPECT_LE(labelled() - before, 100) << "pass " << pass;
    }
    EXPECT_EQ(labelled(), failing);

    excel.enable_events(false);
    // Within the used range, which tells nothing: the pass that finds it, those that follow the sheet a band of rows at
    // a time, and the one that reads it whole, since a definition went nowhere that the bands showed.
    must(excel.clear(formatted("B{}", inputs - 1'000)));
    constexpr int bands = (2 * inputs + most_cells_read_in_a_band - 1) / most_cells_read_in_a_band;
    for (int pass = 0; pass < 3 + bands + 1; ++pass)
        excel.tick();
    EXPECT_FALSE(registry->cells().tracks({excel.sheet().id, inputs - 1'001, 1}));
}

// A definition shows what tells it from a neighbour of the same formula that Excel moved to its place; where no other
// tracked cell's formula has the shape of its own, none that moved there can show its formula, so that once the passes
// at rest know the shapes, they read no value of a block of such definitions.
TEST_F(Following, ReadsAtRestNoValueOfABlockOfDefinitionsEachOfAShapeOfItsOwn) {
    for (int row = 2; row <= 201; ++row) {
        must(excel.enter(formatted("B{}", row), formatted("VJ.NOTE(\"n{}\", 1)", row)));
        must(excel.enter(formatted("B{}", row + 300), formatted("VJ.INPUT({})", row)));
    }
    const WorkbookRegistry* registry = calculate_at_rest();
    ASSERT_NE(registry, nullptr);
    const auto values_read_by_a_pass = [&] {
        const auto& model = excel.objects().state();
        const std::uint64_t before = model.values_read;
        excel.tick();
        return model.values_read - before;
    };
    EXPECT_EQ(values_read_by_a_pass(), 200U);
    EXPECT_EQ(values_read_by_a_pass(), 200U);

    excel.enable_events(false);
    must(excel.remove(host::Band{Axis::Rows, 100, 1}));
    for (int pass = 0; pass < 3; ++pass)
        excel.tick();
    EXPECT_EQ(registry->cells().last_formula({excel.sheet().id, 100, 1}), "=VJ.NOTE(\"n102\", 1)");
    EXPECT_EQ(registry->tracked_cell_count(), 399U);
}

/// The large workbook of the tests below: sheets S1, S2 and S3 of 20,000 definitions each, down column A.
constexpr int sheets = 3;
constexpr int rows = 20'000;
/// The passes that follow one of its sheets whole, a band of rows at a pass, with the pass before them that reads a few
/// handles for rows that came and went.
constexpr int passes_to_follow_a_sheet = 1 + (rows + 10 + most_cells_read_in_a_band - 1) / most_cells_read_in_a_band;

/// Enters the large workbook, and calculates it.
void enter_sheets_of_inputs_on(host::Excel& excel) {
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        must(excel.activate_sheet(formatted("S{}", sheet)));
        for (int row = 1; row <= rows; ++row)
            must(excel.enter(formatted("A{}", row), "VJ.INPUT(1)"));
    }
    must(excel.calculate());
}

/// The same, once the first passes have looked at each sheet, which they had not seen before; and the registry that
/// tracks them.
const WorkbookRegistry* sheets_of_inputs_seen(host::Excel& excel, Workbooks& workbooks) {
    enter_sheets_of_inputs_on(excel);
    for (int pass = 0; pass < sheets * passes_to_follow_a_sheet; ++pass)
        excel.tick();
    return workbooks.registries().find(1);
}

// A pass that finds a change follows the sheet where it was, or whose lines came and went, and looks for a cell that
// went nowhere there on the other sheets in the pass after, so that no pass reads much more than a budget's cells.
TEST_F(Following, FollowsALargeWorkbookAFewSheetsAPassAndForgetsACellGoneOnlyOnceTheOthersAreSearched) {
    const WorkbookRegistry* registry = sheets_of_inputs_seen(excel, workbooks);
    ASSERT_NE(registry, nullptr);
    ASSERT_EQ(registry->tracked_cell_count(), std::size_t{sheets * rows});

    // The last row of a sheet deleted: its cell may have gone anywhere.
    excel.enable_events(false);
    must(excel.activate_sheet("S2"));
    must(excel.remove(host::Band{Axis::Rows, rows - 1, 1}));
    // The sheet itself, whose cells' formulas and handles and whose used range the passes read a band of rows at a
    // time, once a few handles have not told where its cells went, each beside a slice of the others at rest.
    for (int pass = 0; pass < passes_to_follow_a_sheet; ++pass)
        EXPECT_LE(cells_read_by_a_pass(), std::uint64_t{2 * most_cells_read_in_a_band + most_places_read_for_shifts +
                                                        2 * most_cells_checked_beside_bands})
            << "pass " << pass;
    // Then the other sheets, where Excel finds no cell that shows its handle, while the cell that went keeps what it
    // holds.
    EXPECT_EQ(registry->tracked_cell_count(), std::size_t{sheets * rows});
    EXPECT_LE(cells_read_by_a_pass(), most_cells_checked_at_rest);
    EXPECT_EQ(registry->tracked_cell_count(), std::size_t{sheets * rows - 1});
    EXPECT_FALSE(registry->cells().tracks({excel.sheet().id, rows - 1, 0}));
    EXPECT_LE(cells_read_by_a_pass(), most_cells_checked_at_rest);
}

// The readers of a definition, which show no handle, go with its line: they are forgotten at once, and only the
// definition is looked for on the other sheets, where Excel finds its handle, so that no pass reads those whole.
TEST_F(Following, LooksElsewhereOnlyForTheDefinitionOfALineThatWentWithItsReaders) {
    constexpr int readers = 20;
    enter_sheets_of_inputs_on(excel);
    must(excel.activate_sheet("S2"));
    for (char column = 'B'; column < 'B' + readers; ++column)
        must(excel.enter(formatted("{}{}", column, rows), formatted("VJ.READ(A{})", rows)));
    calculate();
    // The passes that see the sheets, S2 a band of rows at a time across the columns of its readers.
    constexpr int bands_of_s2 = (rows * (1 + readers) + most_cells_read_in_a_band - 1) / most_cells_read_in_a_band;
    for (int pass = 0; pass < sheets * passes_to_follow_a_sheet + bands_of_s2; ++pass)
        excel.tick();
    const WorkbookRegistry* registry = workbooks.registries().find(1);
    ASSERT_NE(registry, nullptr);
    ASSERT_EQ(registry->tracked_cell_count(), std::size_t{sheets * rows + readers});

    excel.enable_events(false);
    must(excel.remove(host::Band{Axis::Rows, rows - 1, 1}));
    engine.forgotten.clear();
    for (int pass = 0; pass < passes_to_follow_a_sheet; ++pass)
        excel.tick();
    // The readers are gone, and the definition keeps what it holds while it is looked for, but not its jobs, whose
    // results would wait for a place that no longer calls.
    EXPECT_EQ(registry->tracked_cell_count(), std::size_t{sheets * rows});
    EXPECT_EQ(std::ranges::count(engine.forgotten, CellId{excel.sheet().id, rows - 1, 0}), 1);
    for (int pass = 1; pass < sheets; ++pass)
        EXPECT_LE(cells_read_by_a_pass(), most_cells_checked_at_rest) << "pass " << pass;
    EXPECT_EQ(registry->tracked_cell_count(), std::size_t{sheets * rows - 1});
}

// A definition that went with its line is looked for on the other sheets; written there again and calculated
// meanwhile, it keeps its place and what it holds.
TEST_F(Following, KeepsACellSoughtElsewhereThatIsWrittenAgainAtItsPlace) {
    const WorkbookRegistry* registry = sheets_of_inputs_seen(excel, workbooks);
    ASSERT_NE(registry, nullptr);
    excel.enable_events(false);
    must(excel.activate_sheet("S2"));
    const CellId last{excel.sheet().id, rows - 1, 0};
    const std::string handle = registry->cells().shown_handle(last).value();
    must(excel.remove(host::Band{Axis::Rows, rows - 1, 1}));
    excel.tick();
    must(excel.enter(formatted("A{}", rows), "VJ.INPUT(1)"));
    calculate();
    for (int pass = 0; pass < sheets; ++pass)
        excel.tick();
    EXPECT_TRUE(registry->cells().tracks(last));
    EXPECT_EQ(registry->cells().shown_handle(last), handle);
}

// A row deleted and another inserted further down leave the definitions on either side where they stood, so the few
// handles that tell where rows deleted lower down took the cells below tell nothing of the cells between: they are
// taken to stand where they stood. The check at rest goes on from that sheet at the passes after the moves, so that
// the cell that the inserted row now stands in place of is found gone well before a slice at rest would come round.
TEST_F(Following, ConfirmsASheetWhoseRowsAFewHandlesToldBeforeTheOthers) {
    const WorkbookRegistry* registry = sheets_of_inputs_seen(excel, workbooks);
    ASSERT_NE(registry, nullptr);
    excel.enable_events(false);
    must(excel.activate_sheet("S2"));
    must(excel.remove(host::Band{Axis::Rows, 4'999, 1}));
    must(excel.insert(host::Band{Axis::Rows, 5'999, 1}));
    must(excel.remove(host::Band{Axis::Rows, 18'999, 1}));
    const CellId inserted{excel.sheet().id, 5'999, 0};
    // The pass that takes the moves, and the next, each followed by the calculation that Excel makes of the marks; then
    // the passes that follow the sheet a band of rows at a time for the cell that the next found gone, and the pass
    // that reads it whole, since a definition went nowhere that the bands showed.
    for (int pass = 0; pass < 3 + passes_to_follow_a_sheet; ++pass) {
        excel.tick();
        calculate();
    }
    EXPECT_FALSE(registry->cells().tracks(inserted));
    EXPECT_EQ(registry->tracked_cell_count(), std::size_t{sheets * rows - 2});
}

// A macro with events off inserts a row, and an edit that Excel tells of follows on the same sheet: it cannot account
// for the used range as it is now, which is kept as it was, so that the pass after finds where the row took the cells
// rather than leave them until the check at rest comes round to them.
TEST_F(Following, FollowsTheRowsThatCameUnheardBeforeAnEditThatExcelTellsOf) {
    const WorkbookRegistry* registry = sheets_of_inputs_seen(excel, workbooks);
    ASSERT_NE(registry, nullptr);
    must(excel.activate_sheet("S2"));
    excel.enable_events(false);
    must(excel.insert(host::Band{Axis::Rows, 4, 1}));
    excel.enable_events(true);
    must(excel.enter("C1", "2"));
    calculate();
    // The pass after the edit begins the moves, from the last line, as one does after rows inserted with no edit.
    excel.tick();
    EXPECT_TRUE(registry->cells().tracks({excel.sheet().id, rows, 0}));
}

// A macro with events off inserts a row and then cuts a line and pastes it below the others. The few handles read tell
// of the row inserted, and would leave the pasted line where it was, but the sheet's used range grew by more than that
// row, so the sheet is followed whole: the line is found where it went within the passes that make the moves, rather
// than once the check at rest that confirms the sheet comes to the end of it.
TEST_F(Following, FollowsASheetWholeWhereItsUsedRangeGrewMoreThanTheRowsInsertedTell) {
    const WorkbookRegistry* registry = sheets_of_inputs_seen(excel, workbooks);
    ASSERT_NE(registry, nullptr);
    must(excel.activate_sheet("S2"));
    const CellId cut{excel.sheet().id, 9, 0};
    excel.enable_events(false);
    must(excel.insert(host::Band{Axis::Rows, 99, 1}));
    must(excel.move(excel.sheet(), host::Area::of({9, 0}), host::Position{rows + 9, 0}));
    excel.enable_events(true);
    for (int pass = 0; pass < 2 + passes_to_follow_a_sheet; ++pass)
        excel.tick();
    EXPECT_TRUE(registry->cells().tracks({excel.sheet().id, rows + 9, 0}));
    EXPECT_FALSE(registry->cells().tracks(cut));
}

// A line that a macro cuts and pastes onto rows of its own takes its formulas with it, as Excel rewrote their
// references: the pass that follows the sheet whole takes each as its cell's, so that the passes after find the sheet
// at rest. Before, the reader of the line, which shows no handle, seemed edited at its new place, and the sheet was
// followed whole again. Where Excel switched its reference style as well, the sheet is read in the style that the
// cells' formulas are known in, no more than in the other case, and the next pass takes them as Excel shows them.
TEST_F(Following, TakesTheFormulasOfALineMovedUnheardAsItsNewPlaceShowsThem) {
    std::vector<std::uint64_t> read_following;
    for (const bool r1c1 : {false, true}) {
        SCOPED_TRACE(r1c1 ? "R1C1" : "A1");
        const WorkbookRegistry* registry = enter_lines_of_notes_for_a_macro(4);
        ASSERT_NE(registry, nullptr);
        if (r1c1) excel.workbooks().reference_style = host::ReferenceStyle::R1C1;
        must(excel.move(excel.sheet(), host::Area::of({1, 0}, 1, 2), host::Position{9, 0}));
        const std::uint64_t following = read_following.emplace_back(cells_read_by_a_pass());
        const CellId reader{excel.sheet().id, 9, 1};
        ASSERT_TRUE(registry->cells().tracks(reader));
        EXPECT_EQ(registry->cells().present_formula(reader), "=VJ.READ(A10)");
        // The pass that follows a sheet whole leaves the check at rest to the next, which takes the formulas as
        // Excel shows them, and the pass after gathers the slices afresh.
        excel.tick();
        EXPECT_EQ(registry->cells().present_formula(reader), r1c1 ? "=VJ.READ(RC[-1])" : "=VJ.READ(A10)");
        excel.tick();
        const std::uint64_t at_rest = cells_read_by_a_pass();
        EXPECT_LT(at_rest, following);
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ(cells_read_by_a_pass(), at_rest) << "pass " << pass;
        excel.workbooks().reference_style = host::ReferenceStyle::A1;
        excel.enable_events(true);
        excel.set_calculation(host::Calculation::Automatic);
        must(excel.clear("A1:B10"));
        calculate();
    }
    EXPECT_EQ(read_following[1], read_following[0]);
}

// A sheet of more cells than two bands' is followed a band of rows at a pass, each band's places compared and its
// candidates gathered, and the moves found once the last is in: a line moved whole below the others keeps its objects
// and its jobs, and no pass reads much more than a band.
TEST_F(Following, FollowsALargeSheetABandOfRowsAPassAndFindsALineMovedBelowIt) {
    constexpr int lines = 9'000;
    const WorkbookRegistry* registry = enter_lines_of_notes_for_a_macro(lines);
    ASSERT_NE(registry, nullptr);
    const SheetId sheet = excel.sheet().id;
    const std::optional<std::string> handle = registry->cells().shown_handle({sheet, 99, 0});
    ASSERT_TRUE(handle);
    const CellId moved = move_line_100_below(lines);
    engine.forgotten.clear();
    // The pass that reads a few handles for rows that came and went, and then a pass for each band.
    constexpr int bands = bands_of(lines);
    for (int pass = 0; pass < 1 + bands; ++pass)
        EXPECT_LE(cells_read_by_a_pass(), std::uint64_t{2 * most_cells_read_in_a_band + most_places_read_for_shifts +
                                                        2 * most_cells_checked_beside_bands})
            << "pass " << pass;
    ASSERT_TRUE(registry->cells().tracks(moved));
    EXPECT_EQ(registry->cells().shown_handle(moved), handle);
    EXPECT_TRUE(registry->cells().tracks({sheet, lines + 2, 1}));
    EXPECT_FALSE(registry->cells().tracks({sheet, 99, 0}));
    EXPECT_TRUE(engine.forgotten.empty());
    end_macro_and_calculate();
    EXPECT_EQ(excel.value(formatted("B{}", lines + 3)), host::Value(100.0));
}

// A small sheet found unsettled while a large one is followed a band of rows at a pass does not wait for its bands: it
// is followed beside them, and the large sheet's line is found once its last band is in.
TEST_F(Following, FollowsASmallSheetBesideTheBandsOfALargeOne) {
    constexpr int lines = 9'000;
    const WorkbookRegistry* registry = enter_a_small_sheet_beside_lines(lines);
    ASSERT_NE(registry, nullptr);
    const SheetId large = excel.sheet().id;
    const SheetId small = large + 1;
    ASSERT_TRUE(registry->cells().tracks({small, 0, 0}));
    const CellId moved = move_line_100_below(lines);
    must(excel.activate_sheet("Small"));
    must(excel.move(excel.sheet(), host::Area::of({0, 0}, 1, 2), host::Position{4, 0}));
    engine.forgotten.clear();
    for (int pass = 0; pass < 3; ++pass)
        excel.tick();
    EXPECT_TRUE(registry->cells().tracks({small, 4, 0}));
    EXPECT_FALSE(registry->cells().tracks({small, 0, 0}));
    EXPECT_FALSE(registry->cells().tracks(moved));
    constexpr int bands = bands_of(lines);
    for (int pass = 0; pass < bands; ++pass)
        excel.tick();
    EXPECT_TRUE(registry->cells().tracks(moved));
    EXPECT_TRUE(engine.forgotten.empty());
    end_macro_and_calculate();
    EXPECT_EQ(excel.value("B5"), host::Value(7.0));
}

// Nor does a change on a small sheet that no event told of: a slice of the other sheets is checked at rest beside each
// band, and finds a reader cleared there long before the last band is in. (A definition cleared is sought on the other
// sheets, the large one included, once its bands are in: it may have been cut and pasted there.)
TEST_F(Following, ChecksTheOtherSheetsAtRestBesideTheBandsOfALargeOne) {
    constexpr int lines = 20'000;
    const WorkbookRegistry* registry = enter_a_small_sheet_beside_lines(lines);
    ASSERT_NE(registry, nullptr);
    const SheetId large = excel.sheet().id;
    const CellId small{large + 1, 0, 1};
    ASSERT_TRUE(registry->cells().tracks(small));
    const CellId moved = move_line_100_below(lines);
    // The pass that looks for rows that came and went, and the first band.
    for (int pass = 0; pass < 2; ++pass)
        excel.tick();
    must(excel.activate_sheet("Small"));
    must(excel.clear("B1"));
    for (int pass = 0; pass < 4; ++pass)
        excel.tick();
    EXPECT_FALSE(registry->cells().tracks(small));
    EXPECT_FALSE(registry->cells().tracks(moved));
    constexpr int bands = bands_of(lines);
    for (int pass = 0; pass < bands; ++pass)
        excel.tick();
    EXPECT_TRUE(registry->cells().tracks(moved));
}

// The bands read the sheet over several passes, between which a macro may move a definition from a band still to be
// read to one read already: it then went nowhere that the bands showed. The sheet is read whole at the next pass, which
// finds it, rather than forget it and take its object from the cells that read its handle.
TEST_F(Following, ReadsALargeSheetWholeWhereADefinitionWentNowhereThatItsBandsShowed) {
    constexpr int lines = 9'000;
    for (int row = 1; row <= lines; ++row) {
        if (row == 5) continue;
        must(excel.enter(formatted("A{}", row), formatted("VJ.NOTE(\"n{}\", {})", row, row)));
        must(excel.enter(formatted("B{}", row), formatted("VJ.READ(A{})", row)));
    }
    const WorkbookRegistry* registry = calculate_at_rest();
    ASSERT_NE(registry, nullptr);
    excel.set_calculation(host::Calculation::Manual);
    excel.enable_events(false);
    const SheetId sheet = excel.sheet().id;
    const CellId from{sheet, lines - 100, 0};
    const std::optional<std::string> handle = registry->cells().shown_handle(from);
    ASSERT_TRUE(handle);
    // A reader given another formula, which a slice at rest finds, within the used range; then the first band.
    must(excel.enter("B10", "VJ.READ(A12)"));
    while (cells_read_by_a_pass() <= std::uint64_t{most_cells_read_in_a_band}) {
    }
    // The line of a definition of the last band moved to the empty row in the first.
    must(excel.move(excel.sheet(), host::Area::of(host::Position{from.row, 0}, 1, 2), host::Position{4, 0}));
    engine.forgotten.clear();
    std::uint64_t most_read = 0;
    for (int pass = 0; pass < 4; ++pass)
        most_read = std::max(most_read, cells_read_by_a_pass());
    EXPECT_GE(most_read, std::uint64_t{2 * lines});
    const CellId to{sheet, 4, 0};
    ASSERT_TRUE(registry->cells().tracks(to));
    EXPECT_EQ(registry->cells().shown_handle(to), handle);
    EXPECT_FALSE(registry->cells().tracks(from));
    EXPECT_EQ(std::ranges::count(engine.forgotten, to), 0);
    EXPECT_EQ(std::ranges::count(engine.forgotten, from), 0);
    end_macro_and_calculate();
    EXPECT_EQ(excel.value("B5"), host::Value(static_cast<double>(from.row + 1)));
}

// Rows inserted unheard between two bands move the rows of those still to be read: the bands start again, as the used
// range that grew tells, so that no line is read twice or not at all, and every definition keeps its object.
TEST_F(Following, StartsTheBandsAgainWhereRowsCameBetweenTwoOfThem) {
    constexpr int lines = 9'000;
    const WorkbookRegistry* registry = enter_lines_of_notes_for_a_macro(lines);
    ASSERT_NE(registry, nullptr);
    const SheetId sheet = excel.sheet().id;
    move_line_100_below(lines);
    while (cells_read_by_a_pass() <= std::uint64_t{most_cells_read_in_a_band}) {
    }
    must(excel.insert(host::Band{Axis::Rows, 0, 3}));
    engine.forgotten.clear();
    for (int pass = 0; pass < 12; ++pass)
        excel.tick();
    EXPECT_TRUE(engine.forgotten.empty());
    EXPECT_EQ(registry->tracked_cell_count(), std::size_t{2 * lines});
    EXPECT_TRUE(registry->cells().tracks({sheet, lines + 5, 0}));
    for (const int row : {1, 4'000, 4'001, 8'000, 8'999})
        EXPECT_TRUE(registry->cells().tracks({sheet, row + 2, 0})) << row;
    end_macro_and_calculate();
    EXPECT_EQ(excel.value(formatted("B{}", lines + 6)), host::Value(100.0));
    EXPECT_EQ(excel.value("B4"), host::Value(1.0));
}

// A sheet that changes between every two bands has them start again only a few times: then it is read at one pass.
TEST_F(Following, ReadsALargeSheetAtOnePassWhereItChangesBetweenEveryTwoBands) {
    constexpr int lines = 9'000;
    const WorkbookRegistry* registry = enter_lines_of_notes_for_a_macro(lines);
    ASSERT_NE(registry, nullptr);
    const SheetId sheet = excel.sheet().id;
    const CellId moved = move_line_100_below(lines);
    // A row inserted unheard at the top after each pass, until one finds the line where it went.
    int inserted = 0;
    for (int pass = 0; pass < 2 * (most_band_restarts + 2); ++pass) {
        excel.tick();
        if (registry->cells().tracks({sheet, moved.row + inserted, 0})) break;
        must(excel.insert(host::Band{Axis::Rows, 0, 1}));
        ++inserted;
    }
    EXPECT_TRUE(registry->cells().tracks({sheet, moved.row + inserted, 0}));
}

// Lines swapped by a macro's moves, as a sort by moves leaves them, make a sheet whose cells fill its used range
// differ: the pass that follows it reads the used range once, which tells both what its cells' places show and where
// the lines went, rather than their places and then the used range.
TEST_F(Following, ReadsTheUsedRangeOnceWhereLinesMovedOnASheetThatItsCellsFill) {
    constexpr int lines = 40;
    const WorkbookRegistry* registry = enter_lines_of_notes_for_a_macro(lines);
    ASSERT_NE(registry, nullptr);
    const auto move_line = [&](int from, int to) {
        must(excel.move(excel.sheet(), host::Area::of({from - 1, 0}, 1, 2), host::Position{to - 1, 0}));
    };
    move_line(5, lines + 2);
    move_line(30, 5);
    move_line(lines + 2, 30);
    const auto& model = excel.objects().state();
    const std::uint64_t read_before = model.formulas_read;
    excel.tick();
    // At rest the pass reads the lines, and the sheet followed its used range, which holds the lines alone: the lines
    // moved are read in the other reference style too, and in every form, but not the other lines.
    const std::uint64_t read = model.formulas_read - read_before;
    EXPECT_LT(read, 3 * 2 * lines);
    const SheetId sheet = excel.sheet().id;
    EXPECT_EQ(registry->cells().present_formula({sheet, 4, 1}), "=VJ.READ(A5)");
    EXPECT_EQ(registry->cells().present_formula({sheet, 29, 1}), "=VJ.READ(A30)");
    const CellId moved_note{sheet, 4, 0};
    ASSERT_TRUE(registry->cells().tracks(moved_note));
    EXPECT_EQ(registry->cells().last_formula(moved_note), "=VJ.NOTE(\"n30\", 30)");
}

// Two lines that a macro swaps by moves, through a row below, went different ways: only a call made afresh tells
// which of the cells that show no handle is which, but the moves tell which places took another cell, and those
// alone are calculated again, not the sheet.
TEST_F(Following, CalculatesAgainThePlacesThatLinesSwappedByMovesTookRatherThanTheirSheet) {
    constexpr int lines = 50;
    for (int row = 1; row <= lines; ++row) {
        must(excel.enter(formatted("B{}", row), formatted("{}", row)));
        must(excel.enter(formatted("A{}", row), formatted("VJ.NOTE(\"n{}\", B{})", row, row)));
        must(excel.enter(formatted("C{}", row), formatted("VJ.READ(A{})", row)));
    }
    const WorkbookRegistry* registry = calculate_at_rest();
    ASSERT_NE(registry, nullptr);
    excel.set_calculation(host::Calculation::Manual);
    excel.enable_events(false);
    must(excel.move(excel.sheet(), host::Area::of({9, 0}, 1, 3), host::Position{59, 0}));
    must(excel.move(excel.sheet(), host::Area::of({19, 0}, 1, 3), host::Position{9, 0}));
    must(excel.move(excel.sheet(), host::Area::of({59, 0}, 1, 3), host::Position{19, 0}));
    excel.enable_events(true);
    const std::uint64_t calls_before = registry->cells().calls_begun();
    for (int pass = 0; pass < 3; ++pass)
        excel.tick();
    excel.set_calculation(host::Calculation::Automatic);
    calculate();
    // The readers of both lines, and at most their definitions.
    EXPECT_LE(registry->cells().calls_begun() - calls_before, 6U);
    for (int row = 1; row <= lines; ++row) {
        const double shown = row == 10 ? 20 : row == 20 ? 10 : row;
        EXPECT_EQ(excel.value(formatted("C{}", row)), host::Value(shown)) << "C" << row;
        EXPECT_TRUE(registry->cells().tracks({excel.sheet().id, row - 1, 2})) << "C" << row;
    }
}

// Cells that call in a calculation that Excel does not tell of, as a macro's with its events off, may have been moved
// there and away again, and the sheet is followed whole, its failing cells calculated again. Cells that answer as
// their last calls did, with their formulas as Excel shows them after a switch of the reference style, tell of no
// such move: nothing is calculated again for them.
TEST_F(Following, FollowsNoSheetWholeAfterAnUnheardCalculationInWhichEveryCellAnsweredAsBefore) {
    constexpr int lines = 12;
    for (int row = 1; row <= lines; ++row) {
        const std::string value = row % 4 == 0 ? "\"bad\"" : formatted("{}", row);
        must(excel.enter(formatted("A{}", row), formatted("VJ.NOTE(\"n{}\", {})", row, value)));
        must(excel.enter(formatted("B{}", row), formatted("VJ.READ(A{})", row)));
    }
    const WorkbookRegistry* registry = calculate_at_rest();
    ASSERT_NE(registry, nullptr);
    const auto calls_of_passes = [&] {
        const std::uint64_t before = registry->cells().calls_begun();
        for (int pass = 0; pass < 3; ++pass)
            excel.tick();
        return registry->cells().calls_begun() - before;
    };
    excel.enable_events(false);
    excel.workbooks().reference_style = host::ReferenceStyle::R1C1;
    excel.mark_all_dirty();
    const std::uint64_t calls = registry->cells().calls_begun();
    calculate();
    ASSERT_EQ(registry->cells().calls_begun() - calls, 2U * lines);
    EXPECT_EQ(calls_of_passes(), 0U);
    excel.enable_events(true);
    EXPECT_EQ(notes(), (Values{1, 2, 3, 5, 6, 7, 9, 10, 11}));
}

// Such a calculation may have closed a circle that no call tells of, where a macro made a name's cell read its
// definition: the pass after it asks every sheet for its circle, not only the next in turn, and the definition gives
// its name up at once.
TEST_F(Following, LooksForCirclesOnEverySheetAfterAnUnheardCalculationWhoseCallsRepeatedTheirLast) {
    for (const int sheet : {2, 3, 4, 1}) {
        must(excel.activate_sheet(formatted("Sheet{}", sheet)));
        must(excel.enter("A1", formatted("VJ.NOTE(\"n{}\", {})", sheet, sheet)));
    }
    must(excel.enter("C5", "\"spare\""));
    must(excel.enter("A5", "VJ.NOTE(C5, 5)"));
    must(excel.enter("B7", "7"));
    must(excel.enter("A7", "VJ.NOTE(\"reader\", B7)"));
    ASSERT_NE(calculate_at_rest(), nullptr);
    ASSERT_EQ(notes(), (Values{1, 2, 3, 4, 5, 7}));
    excel.enable_events(false);
    excel.begin_macro();
    must(excel.enter("B7", "7"));
    must(excel.enter("C5", "A5"));
    excel.end_macro();
    excel.enable_events(true);
    excel.tick();
    EXPECT_EQ(notes(), (Values{1, 2, 3, 4, 7}));
}

// A definition that stays where it is, but reads a line that rows deleted by a macro moved, shows its own handle beside
// its formula as Excel rewrote it, where the definitions below have moved up: the passes take that text as its
// formula, and follow nothing more.
TEST_F(Following, TakesTheRewrittenFormulaOfADefinitionThatShowsItsOwnHandleAsItsOwn) {
    for (int row = 1; row <= 20; ++row)
        must(excel.enter(formatted("C{}", row), "1"));
    must(excel.enter("A1", "VJ.INPUT(C20)"));
    for (int row = 15; row <= 17; ++row)
        must(excel.enter(formatted("A{}", row), formatted("VJ.INPUT(C{})", row)));
    calculate();
    excel.tick();
    const WorkbookRegistry* registry = workbooks.registries().find(1);
    ASSERT_NE(registry, nullptr);
    const CellId definition{excel.sheet().id, 0, 0};
    const std::optional<std::string> handle = registry->cells().shown_handle(definition);
    ASSERT_TRUE(handle);
    // By hand, so that no call tells the cell's formula before the passes have read it.
    excel.set_calculation(host::Calculation::Manual);
    excel.enable_events(false);
    must(excel.remove(host::Band{Axis::Rows, 9, 1}));
    excel.tick();
    EXPECT_TRUE(registry->cells().tracks({excel.sheet().id, 13, 0}));
    // The four definitions' formulas and handles, as a pass at rest reads them, and the one that differs once more in
    // the other reference style; then as at rest.
    EXPECT_EQ(cells_read_by_a_pass(), 9U);
    EXPECT_EQ(cells_read_by_a_pass(), 8U);
    EXPECT_EQ(registry->cells().present_formula(definition), "=VJ.INPUT(C19)");
    EXPECT_EQ(registry->cells().shown_handle(definition), handle);
}

// A sheet's cells are read a block at a time, and where a run of rows is sparse, a column at a time. The places whose
// texts differ are then read in every form, again a block at a time, in the order of the places: here B1 comes after
// A2, which a block of row 2 alone does not hold.
TEST_F(Following, ReadsInEveryFormTheRewrittenPlacesOfASparseRunWhateverTheirOrderAcrossColumns) {
    for (const char* place : {"B1", "A2", "CZ1"})
        must(excel.enter(place, "VJ.INPUT(D1)"));
    calculate();
    excel.tick();
    const WorkbookRegistry* registry = workbooks.registries().find(1);
    ASSERT_NE(registry, nullptr);
    excel.set_calculation(host::Calculation::Manual);
    excel.enable_events(false);
    must(excel.enter("B1", "VJ.INPUT(D2)"));
    must(excel.enter("A2", "VJ.INPUT(D3)"));
    excel.tick();
    EXPECT_EQ(registry->cells().present_formula({excel.sheet().id, 0, 1}), "=VJ.INPUT(D2)");
    EXPECT_EQ(registry->cells().present_formula({excel.sheet().id, 1, 0}), "=VJ.INPUT(D3)");
    EXPECT_EQ(registry->cells().present_formula({excel.sheet().id, 0, 103}), "=VJ.INPUT(D1)");
}

// Columns deleted by a macro and the block's last line written again as it stood leave the used range as it was and
// each place of a failing line showing what it showed, while a reader of a deleted column shows #REF!, as Excel
// rewrote its reference alone. Where Excel takes no label for the failing cells, that text is all that tells of the
// deletion: the pass that finds it has Excel calculate the line that the deletion moved, a formula of ours that no
// tracked cell holds.
TEST_F(Following, CalculatesTheLineThatColumnsDeletedUnheardMovedWhereOnlyAReferenceRewrittenAloneTellsOfIt) {
    fail_member("ID", 1'000);
    must(excel.enter("D2", "VJ.READ(D1)"));
    must(excel.enter("A12", "VJ.READ(B1)"));
    const WorkbookRegistry* registry = calculate_at_rest();
    ASSERT_NE(registry, nullptr);
    excel.enable_events(false);
    must(excel.remove(host::Band{Axis::Columns, 1, 2}));
    must(excel.enter("D2", "VJ.READ(D1)"));
    excel.tick();
    EXPECT_TRUE(registry->cells().tracks({excel.sheet().id, 1, 1}));
    EXPECT_EQ(registry->cells().present_formula({excel.sheet().id, 11, 0}), "=VJ.READ(#REF!)");
}

// Clearing a sheet's last line, as Excel tells, draws its used range in from the edge that the cells cleared reach: the
// passes take that as the edit's own doing, so that they read and have Excel calculate no more than after a line
// cleared above, rather than follow the sheet's lines and calculate its failing cells again.
TEST_F(Following, TakesAUsedRangeDrawnInByClearingTheLastLineAsTheEditsOwnDoing) {
    for (int row = 2; row < 302; ++row)
        must(excel.enter(formatted("C{}", row), "VJ.READ(\"none\")"));
    const WorkbookRegistry* registry = calculate_at_rest();
    ASSERT_NE(registry, nullptr);
    const auto& model = excel.objects().state();
    const auto cost_of_clearing = [&](const char* cell) {
        const std::uint64_t read = model.formulas_read + model.values_read;
        const std::uint64_t calls = registry->cells().calls_begun();
        must(excel.clear(cell));
        calculate();
        for (int pass = 0; pass < 3; ++pass)
            excel.tick();
        return std::pair(model.formulas_read + model.values_read - read, registry->cells().calls_begun() - calls);
    };
    const auto above = cost_of_clearing("C150");
    // Each pass checks every failing cell that is left, one fewer after the second clearing.
    const auto last = cost_of_clearing("C301");
    EXPECT_LE(last.first, above.first);
    EXPECT_EQ(last.second, above.second);
}

// In manual mode a macro with events off deletes the line of a filled block that holds the name that all of its lines
// give, and writes the block's last line again, so that each place shows the formula that it showed and the line that
// slid up shows its refusal where the holder's handle was: the pass takes that place as it is until the cell's next
// call, which Excel makes at its next calculation. A row inserted above, as Excel tells, moves the cell and what its
// place shows alike: the two passes after have the failing cells calculated again, as a row inserted does, and then
// the passes are at rest, rather than follow the sheet again for the cell that waits for its call.
TEST_F(Following, TakesADisplacedCellsPlaceAsItWasUntilItsCallWhereverExcelMovesIt) {
    for (int row = 2; row <= 5; ++row) {
        must(excel.enter(formatted("A{}", row), "\"n\""));
        must(excel.enter(formatted("B{}", row), formatted("VJ.NOTE(A{}, 1)", row)));
    }
    ASSERT_NE(calculate_at_rest(), nullptr);
    const std::uint64_t at_rest = cells_read_by_a_pass();
    excel.set_calculation(host::Calculation::Manual);
    excel.enable_events(false);
    must(excel.remove(host::Band{Axis::Rows, 1, 1}));
    must(excel.enter("A5", "\"n\""));
    must(excel.enter("B5", "VJ.NOTE(A5, 1)"));
    excel.enable_events(true);
    excel.tick();
    must(excel.insert(host::Band{Axis::Rows, 0, 1}));
    for (int pass = 0; pass < 2; ++pass)
        excel.tick();
    std::uint64_t read = 0;
    EXPECT_EQ(calls_of("Dirty", [&] { read = cells_read_by_a_pass(); }), 0);
    EXPECT_EQ(read, at_rest);
}

// Each workbook opened and closed leaves nothing behind once a pass has seen it go, however many come and go.
TEST_F(Following, ForgetsTheSheetsOfAWorkbookThatHasClosed) {
    enter_inputs({1});
    excel.tick();
    const std::size_t remembered = lifecycle.unheard_changes().sheets_remembered();
    ASSERT_GT(remembered, 0U);
    for (int book = 0; book < 3; ++book) {
        must(excel.activate_workbook(formatted("Other{}", book)));
        must(excel.activate_sheet("Prices"));
        enter_inputs({2});
        excel.tick();
        excel.close_workbook();
        excel.tick();
    }
    EXPECT_EQ(lifecycle.unheard_changes().sheets_remembered(), remembered);
}

}  // namespace
}  // namespace dravik::addin::lifecycle_tests
