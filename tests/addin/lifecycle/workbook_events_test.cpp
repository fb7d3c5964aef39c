// What Excel's events tell of workbooks and sheets opened, saved, renamed, closed and deleted.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "addin/lifecycle/lifecycle.hpp"
#include "tests/addin/lifecycle/following.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin::lifecycle_tests {
namespace {

// Inputs 1, 2 and 3 lose B2 after the save, which leaves 2 and 3, then B3 after the rename, which
// leaves 3. The empty released list shows that neither new name was taken for a closed workbook.
TEST_F(Following, NoticesAClearedCellAfterARenameOrSaveAs) {
    enter_inputs({1, 2, 3});
    must(excel.save_as("Saved.xlsx"));
    must(excel.clear("B2"));
    EXPECT_EQ(notes(), (Values{2, 3}));

    must(excel.rename_sheet("Market"));
    must(excel.clear("B3"));
    calculate();
    EXPECT_EQ(notes(), Values{3});
    EXPECT_TRUE(engine.released.empty());
}

TEST_F(Following, ForgetsADeletedSheetWhetherOrNotItWasRenamed) {
    must(excel.activate_workbook("Other"));
    must(excel.activate_sheet("Plain"));
    enter_inputs({9});
    must(excel.activate_workbook("Book1"));
    // Other called first and so has id 1, Book1 id 2. The loop ends on Book1's Plain, so the
    // delete below takes away its 3, while the 9 on Other's sheet of the same name must survive.
    for (const auto& [sheet, value] : {std::pair{"Sheet1", 1}, std::pair{"Renamed", 2}, std::pair{"Plain", 3}}) {
        must(excel.activate_sheet(sheet));
        enter_inputs({value});
    }
    must(excel.delete_sheet());
    EXPECT_EQ(notes(2), (Values{1, 2}));

    must(excel.activate_sheet("Renamed"));
    must(excel.rename_sheet("Doomed"));
    must(excel.delete_sheet());
    calculate();
    EXPECT_EQ(notes(2), Values{1});
    EXPECT_EQ(notes(1), Values{9});
}

TEST_F(Following, TellsARenamedSheetFromOneThatHasCalledUnderItsOldName) {
    enter_inputs({1});
    must(excel.activate_sheet("Sheet2"));
    enter_inputs({2});
    // Sheet1 gives up its name so that Sheet2 can take it. Marking the whole sheet dirty makes its
    // cell call again, now under a name that another sheet has used.
    host::rename_sheet(*excel.workbook().find_sheet("Sheet1"), "Old");
    must(excel.rename_sheet("Sheet1"));
    excel.workbooks().calculator.mark_dirty(excel.sheet(), host::Area::whole_sheet());
    calculate();

    must(excel.clear("B2"));
    EXPECT_EQ(notes(), Values{1});
}

TEST_F(Following, ReleasesAWorkbookOnlyWhenItHasReallyClosed) {
    enter_inputs({1});
    must(excel.activate_workbook("Other"));
    enter_inputs({2});
    excel.cancel_close();
    excel.tick();
    EXPECT_EQ(notes(2), Values{2});

    // While the name cannot be read, a closed workbook must not be released on a guess. The tick
    // after reading works again releases id 2.
    fail_member("Name", 100);
    excel.close_workbook();
    EXPECT_TRUE(engine.released.empty());
    fail_member("Name", 0);
    excel.tick();
    EXPECT_EQ(engine.released, std::vector<WorkbookId>{2});
    EXPECT_EQ(notes(1), Values{1});
}

TEST_F(Following, GivesAReopenedWorkbookAFreshRegistry) {
    enter_inputs({1, 2});
    excel.reopen_workbook();
    EXPECT_EQ(engine.released, std::vector<WorkbookId>{1});
    calculate();
    EXPECT_EQ(notes(2), (Values{1, 2}));
}

TEST_F(Following, KeepsASavedWorkbooksObjectsWhenItsOldFileIsOpened) {
    enter_inputs({1});
    must(excel.save_as("Saved.xlsx"));
    // The saved workbook keeps id 1, so the reopened Book1 gets 2.
    must(excel.activate_workbook("Book1"));
    enter_inputs({2});
    EXPECT_EQ(notes(1), Values{1});
    EXPECT_EQ(notes(2), Values{2});
    EXPECT_TRUE(engine.released.empty());
}

}  // namespace
}  // namespace dravik::addin::lifecycle_tests
