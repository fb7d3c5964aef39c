// The pass that the timer makes every second, and its reconciling of the workbook table with what Excel has open.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "addin/lifecycle/lifecycle.hpp"
#include "addin/workbooks/call_scope.hpp"
#include "tests/addin/lifecycle/following.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin::lifecycle_tests {
namespace {

TEST_F(Following, RebuildsTheObjectsOfWorkbooksThatWereOpenBeforeIt) {
    enter_inputs({1});
    must(excel.activate_workbook("Other"));
    enter_inputs({2});
    lifecycle.stop();
    EXPECT_EQ(workbooks.registries().object_count(), 0U);

    fail_member("Advise");
    start();
    ASSERT_TRUE(lifecycle.start());
    calculate();
    EXPECT_EQ(notes(1).size() + notes(2).size(), 2U);
    EXPECT_EQ(excel.objects().state().handlers.size(), 1U);
}

TEST_F(Following, ReadsANameForEachWorkbookAndCalledSheetAndEachBlockOfCellsAtAPassThatFindsNothingChanged) {
    const auto pass = [&] {
        std::map<std::string, int, std::less<>> calls;
        excel.objects().state().intercept = [&](std::string_view member) {
            ++calls[std::string(member)];
            return std::optional<Status>();
        };
        excel.tick();
        excel.objects().state().intercept = nullptr;
        return calls;
    };
    EXPECT_EQ(pass(),
              (std::map<std::string, int, std::less<>>{
                  {"Ready", 1}, {"CalculationState", 1}, {"Workbooks", 1}, {"Count", 1}, {"Item", 1}, {"Name", 1}}));

    for (const std::string workbook : {"Book1", "Other", "Third"}) {
        must(excel.activate_workbook(workbook));
        for (int sheet = 1; sheet <= 10; ++sheet) {
            must(excel.activate_sheet(formatted("Sheet{}", sheet)));
            enter_inputs({sheet});
        }
    }
    excel.tick();
    // Once sheets have tracked cells, the pass also reads the formulas of each sheet's one block of them, in the
    // reference style that Excel shows, the address of each sheet's used range, which grows and shrinks with its lines,
    // and the block's values, since each cell shows its handle; and one sheet's circle, which is Nothing.
    EXPECT_EQ(pass(), (std::map<std::string, int, std::less<>>{{"Ready", 1},
                                                               {"CalculationState", 1},
                                                               {"Workbooks", 1},
                                                               {"Count", 1},
                                                               {"Item", 3},
                                                               {"Name", 3 + 30},
                                                               {"ReferenceStyle", 1},
                                                               {"CircularReference", 1},
                                                               {"Range", 30},
                                                               {"Formula2Local", 30},
                                                               {"UsedRange", 30},
                                                               {"Address", 30},
                                                               {"Value2", 30}}));
    excel.objects().state().is_ready = false;
    EXPECT_EQ(pass(), (std::map<std::string, int, std::less<>>{{"Ready", 1}}));
}

// A failing cell shows what its failing neighbours show, so each is labelled through Excel once, and its label read at
// the passes after; one that Excel takes no label for is not asked again.
TEST_F(Following, LabelsEachFailingCellOnceAndAsksNoMoreOfOneThatExcelTakesNoLabelFor) {
    for (const char* cell : {"C2", "C3"})
        must(excel.enter(cell, "VJ.READ(\"none\")"));
    calculate_at_rest();
    const auto label_calls = [&] { return calls_of("ID", [&] { excel.tick(); }); };
    EXPECT_EQ(label_calls(), 2);
    must(excel.enter("C4", "VJ.READ(\"none\")"));
    calculate();
    fail_member("ID", 3);
    excel.tick();
    EXPECT_EQ(label_calls(), 2);
    must(excel.enter("C3", "VJ.INPUT(1)"));
    calculate();
    EXPECT_EQ(label_calls(), 1);
}

// A pass at rest reads the label of each failing cell of its slice, two calls of Excel each, so that it reads as few of
// them on a desk of a thousand failing cells as on one of a few hundred, and leaves the rest to the passes after.
TEST_F(Following, ReadsAsManyLabelsAtAPassAtRestWhateverTheFailingCellsThatTheWorkbookHolds) {
    const auto enter_failing = [&](int first, int end) {
        for (int row = first; row < end; ++row)
            must(excel.enter(formatted("C{}", row), "VJ.READ(\"none\")"));
        calculate_at_rest();
    };
    const auto most_labels_at_a_pass = [&] {
        int most = 0;
        for (int pass = 0; pass < 5; ++pass)
            most = std::max(most, calls_of("ID", [&] { excel.tick(); }));
        return most;
    };
    enter_failing(1, 301);
    const int few = most_labels_at_a_pass();
    EXPECT_GT(few, 0);
    enter_failing(301, 1'201);
    EXPECT_EQ(most_labels_at_a_pass(), few);
}

TEST_F(Following, MakesNoPassInsideAPassOrAWorksheetCall) {
    int passes = 0;
    excel.objects().state().intercept = [&](std::string_view member) {
        if (member == "Ready" && ++passes < 5) excel.tick();
        return std::optional<Status>();
    };
    excel.define("VJ.TICK", [&](auto) {
        const CallScope scope(workbooks, {"vj_tick", "VJ.TICK"});
        excel.tick();
        return host::Value(true);
    });
    must(excel.enter("A1", "VJ.TICK()"));
    calculate();
    EXPECT_EQ(passes, 1);
}

TEST_F(Following, FollowsAtItsFirstPassWhatWasDoneToWorkbooksAndSheetsUnheard) {
    must(excel.activate_sheet("Renamed"));
    enter_inputs({1});
    must(excel.activate_sheet("Doomed"));
    enter_inputs({2});
    must(excel.activate_workbook("Closed"));
    enter_inputs({3});
    must(excel.activate_workbook("Reopened"));
    enter_inputs({4});
    excel.tick();
    ASSERT_FALSE(workbooks.table().needs_reconciling());

    excel.enable_events(false);
    excel.reopen_workbook();
    must(excel.activate_workbook("Closed"));
    excel.close_workbook();
    must(excel.activate_workbook("Book1"));
    must(excel.activate_sheet("Doomed"));
    must(excel.delete_sheet());
    must(excel.activate_sheet("Renamed"));
    must(excel.rename_sheet("Desk"));
    must(excel.save_as("Saved.xlsx"));
    excel.enable_events(true);
    excel.tick();

    EXPECT_EQ(engine.released, (std::vector<WorkbookId>{2, 3}));
    EXPECT_EQ(notes(1), Values{1});
    ASSERT_NE(workbooks.table().find("Saved.xlsx"), nullptr);
    EXPECT_EQ(workbooks.table().find("Saved.xlsx")->id, 1U);
    EXPECT_EQ(workbooks.table().sheet_keys({"Saved.xlsx", "Desk"}).size(), 1U);
    // The reopened workbook is calculated again, as its opening has it, at the pass after the one that released the
    // workbook closed.
    EXPECT_EQ(notes(4), Values{});
    excel.tick();
    EXPECT_EQ(notes(4), Values{4});
}

TEST_F(Following, ForgetsASheetDeletedUnheardThoughItStillHoldsTheSheet) {
    enter_inputs({1});
    must(excel.activate_sheet("Doomed"));
    enter_inputs({2});
    excel.tick();
    ASSERT_FALSE(workbooks.table().needs_reconciling());

    const auto handlers = std::exchange(excel.objects().state().handlers, {});
    must(excel.delete_sheet());
    excel.objects().state().handlers = handlers;
    EXPECT_EQ(notes(), (Values{1, 2}));

    // The new sheet has no identity yet, which has the table reconciled.
    must(excel.activate_sheet("Added"));
    enter_inputs({3});
    excel.tick();
    EXPECT_EQ(notes(), (Values{1, 3}));
    EXPECT_EQ(workbooks.table().sheet_keys({"Book1", "Doomed"}), std::vector<SheetKey>{});
}

}  // namespace
}  // namespace dravik::addin::lifecycle_tests
