/*
 * Edits a sheet through the fixture's Excel and checks that the registry's notes follow each
 * change. A test enters formulas, then clears, moves or overwrites cells, and reads the outcome
 * from notes(), the error text or the keys that a cell defines. Where a change cannot be followed
 * at once, tick() runs the later passes that take it up again. Failures set with fail_member()
 * stay in force for the steps after them, so the order of the steps matters.
 */
#include "addin/lifecycle/sheet_change.hpp"

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "tests/addin/lifecycle/following.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin::lifecycle_tests {
namespace {

TEST_F(Following, ForgetsACellWhoseFormulaHasGone) {
    enter_inputs({1, 2, 3, 4, 5});
    must(excel.enter("B2", "7"));
    must(excel.enter("B3", "1 + 1"));
    must(excel.enter("B4", "vj.input(3)"));
    EXPECT_EQ(notes(), (Values{3, 4, 5}));

    EXPECT_EQ(calls_of("Cells", [&] { must(excel.clear("A5:C9")); }), 0);
    EXPECT_EQ(notes(), Values{3});
    // Five inputs, three entries and one clear make nine: clearing a range counts as one edit,
    // however many cells it covers.
    EXPECT_EQ(engine.edits, 9);
    EXPECT_EQ(engine.calculations, 2);
}

TEST_F(Following, ChecksEachCellOfAMixedRangeInEitherOrderOfArguments) {
    enter_inputs({1, 2});
    const host::Area b2_b3 = host::Area::of({1, 1}, 2, 1);
    // Areas count from zero, so {1, 1} is B2. B2 becomes a constant while B3 keeps its formula,
    // and one event then covers both.
    excel.workbooks().calculator.set_constant(excel.sheet(), b2_b3.first, 7.0);
    fail_member("Formula2Local");
    // Raised by hand with the range before the sheet, the reverse of the order in which Excel
    // documents the arguments.
    excel.objects().raise(Event::SheetChange, {excel.objects().object_for(excel.sheet(), b2_b3),
                                               excel.objects().object_for(excel.sheet())});
    EXPECT_EQ(notes(), Values{2});
    EXPECT_EQ(lifecycle.error(), "");
}

TEST_F(Following, SurvivesFailuresAndFaultsAndReportsTheLastChange) {
    enter_inputs({1, 2, 3});
    fail_member("HasFormula");
    must(excel.clear("B2"));
    EXPECT_TRUE(lifecycle.error().starts_with("HasFormula: ")) << lifecycle.error();
    EXPECT_TRUE(lifecycle.error().ends_with("(0x80004005)")) << lifecycle.error();

    engine.is_broken = true;
    must(excel.clear("B3"));
    engine.is_broken = false;
    // Each event arrives with none to three plain numbers where objects are expected, and must be
    // survived.
    for (const Event event :
         {Event::SheetChange, Event::WorkbookOpen, Event::WorkbookBeforeClose, Event::SheetBeforeDelete, Event{1566}})
        for (std::size_t count = 0; count <= 3; ++count)
            excel.objects().raise(event, std::vector<automation::Value>(count, 1.5));

    // Both cells are already empty, but this change is followed without a failure, so it clears
    // the error left by the earlier ones.
    must(excel.clear("B2:B3"));
    EXPECT_EQ(notes(), Values{3});
    EXPECT_EQ(lifecycle.error(), "");
}

TEST_F(Following, TriesAChangeThatItCouldNotFollowAgainAtEachPassForAWhile) {
    enter_inputs({1, 2, 3});
    fail_member("HasFormula");
    must(excel.clear("B2"));
    EXPECT_EQ(notes(), (Values{1, 2, 3}));
    excel.tick();
    EXPECT_EQ(notes(), (Values{2, 3}));
    EXPECT_EQ(lifecycle.error(), "");

    // The change is given up in time, and the pass finds the cell empty in the workbook itself.
    fail_member("HasFormula", 100);
    // A hundred failures are set against twenty passes, so that the retries end because the change
    // is given up.
    must(excel.clear("B3"));
    for (int pass = 0; pass < 20; ++pass)
        excel.tick();
    EXPECT_EQ(calls_of("HasFormula", [&] { excel.tick(); }), 0);
    EXPECT_EQ(notes(), Values{3});
}

TEST_F(Following, LeavesNothingBehindWhereInsertedOrDeletedLinesMovedFormulasFrom) {
    enter_inputs({1, 2, 3});
    must(excel.insert({Axis::Rows, 0, 1}));
    calculate();
    EXPECT_EQ(notes(), (Values{1, 2, 3}));

    // The inserted row moved the inputs from B2:B4 to B3:B5. Index 2 is row 3, so input 1 goes,
    // and the two new columns then carry inputs 2 and 3 to D3:D4.
    must(excel.remove({Axis::Rows, 2, 1}));
    must(excel.insert({Axis::Columns, 0, 2}));
    calculate();
    EXPECT_EQ(notes(), (Values{2, 3}));

    must(excel.clear("D3"));
    EXPECT_EQ(notes(), Values{3});
}

TEST_F(Following, FreesWhatACutAndPastedCellDefinedOnceItIsGivenAnotherFormula) {
    must(excel.enter({{"B2", R"(VJ.NOTE("spare", 1))"}, {"B3", R"(VJ.NOTE("kept", 2 + B4))"}, {"B4", "0"}}));
    calculate();
    // Excel shows the first's text as it was, and writes the second's anew, for the cell that it reads moved with it.
    must(excel.move(excel.sheet(), host::Area::of({1, 1}, 3, 1), {1, 5}));
    const WorkbookRegistry& registry = *workbooks.registries().find(1);
    const CellId f2{excel.sheet().id, 1, 5};
    const CellId f3{excel.sheet().id, 2, 5};
    EXPECT_EQ(registry.cells().keys_defined_by(f2).size(), 1U);
    EXPECT_EQ(registry.cells().keys_defined_by(f3).size(), 1U);
    // F2 takes another name and F3 keeps its own. Nothing is calculated before the checks, so the
    // edit alone must free the old key.
    must(excel.enter({{"F2", R"(VJ.NOTE("usd", 3))"}, {"F3", R"(VJ.NOTE("kept", 2 + F4))"}}));
    EXPECT_TRUE(registry.cells().keys_defined_by(f2).empty());
    EXPECT_EQ(registry.cells().keys_defined_by(f3).size(), 1U);
}

TEST_F(Following, GivesAPastedHoldersNameToARivalCalculatedBeforeItOnceAnEditHasFreedIt) {
    must(excel.enter("B2", R"(VJ.NOTE("spare", 1))"));
    calculate();
    must(excel.enter("D2", R"(VJ.NOTE("spare", 2))"));
    calculate();
    // D2 asks for a name that B2 still holds, so its value 2 is absent.
    EXPECT_EQ(notes(), Values{1});
    // Calculated by hand, a rival that the calculation refused the name would wait for the next one: the event of the
    // edit frees it, before the rival is calculated.
    excel.set_calculation(host::Calculation::Manual);
    must(excel.move(excel.sheet(), host::Area::of({1, 1}), {1, 5}));
    must(excel.enter("F2", R"(VJ.NOTE("usd", 3))"));
    calculate();
    EXPECT_EQ(notes(), (Values{2, 3}));
}

}  // namespace
}  // namespace dravik::addin::lifecycle_tests
