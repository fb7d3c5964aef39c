/*
 * Checks how cells get marked for recalculation, through mark_all_workbooks_dirty itself and
 * through excel.tick(). The tests enter formulas, calculate them, have cells marked, and then look
 * at dirty cells, Dirty calls or stored notes. Under manual calculation marked cells stay dirty
 * and can be counted; otherwise Excel calculates them during the marking, and the results show at
 * once. A Dirty call made to fail shows what is still marked, and what a later tick takes up
 * again.
 */
#include "addin/lifecycle/recalculation.hpp"

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "addin/workbooks/call_scope.hpp"
#include "tests/addin/lifecycle/following.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin::lifecycle_tests {
namespace {

TEST_F(Following, MarksTheSheetsThatAreOursDirtyWhateverBecomesOfTheOthers) {
    for (const auto& [sheet, formula] : {std::pair{"Failing", "VJ.INPUT(1)"}, std::pair{"Plain", "1 + 1"},
                                         std::pair{"Calls", "vj.input(2)"}, std::pair{"Shows", "Calls!A1"}}) {
        must(excel.activate_sheet(sheet));
        must(excel.enter("A1", formula));
    }
    calculate();
    // Manual only after the calculation, so that the cells start clean and those marked below stay
    // dirty long enough to be counted.
    excel.set_calculation(host::Calculation::Manual);
    fail_member("Dirty");
    EXPECT_TRUE(error_of(mark_all_workbooks_dirty(find_excel_application().value())).starts_with("Dirty: "));
    // Calls!A1, whose lower-case formula counts too, and Shows!A1, which depends on it. Failing!A1
    // lost its marking to the error, and Plain!A1 calls no add-in function.
    EXPECT_EQ(excel.workbooks().calculator.dirty_count(), 2U);
}

TEST_F(Following, HasWhatWasCalledWithoutTheCompanionCalculatedAgainOnceItAttaches) {
    enter_inputs({1, 2});
    must(excel.enter("C2", "1 + 1"));
    must(excel.activate_sheet("Other"));
    must(excel.enter("A1", "VJ.INPUT(3)"));
    calculate();

    excel.set_calculation(host::Calculation::Manual);
    engine.is_attached = true;
    fail_member("Dirty");
    excel.tick();
    // The failed Dirty call costs one sheet its marking, not the other: Other!A1 is dirty, while
    // the two inputs wait for the next tick, which brings the count to 3. The plain C2 is never
    // counted.
    EXPECT_EQ(excel.workbooks().calculator.dirty_count(), 1U);
    excel.tick();
    EXPECT_EQ(excel.workbooks().calculator.dirty_count(), 3U);
    calculate();
    EXPECT_TRUE(workbooks.registries().workbooks_due_for_recalculation(true).empty());
    EXPECT_EQ(calls_of("Dirty", [&] { excel.tick(); }), 0);
}

TEST_F(Following, KeepsARefusalDueUntilItsCellHasBeenMarked) {
    must(excel.enter({{"A1", "VJ.NOTE(\"n\", 1)"}, {"A2", "VJ.NOTE(\"n\", 2)"}}));
    calculate();
    // Both cells ask for the name "n"; the first holds it, so the second is refused and stores
    // nothing.
    EXPECT_EQ(notes(), Values{1});
    must(excel.clear("A1"));
    fail_member("Dirty");
    excel.tick();
    // The tick drops the cleared cell's note although the marking fails, so the name is free while
    // A2 still shows its refusal.
    EXPECT_TRUE(notes().empty());
    EXPECT_FALSE(workbooks.registries().workbooks_due_for_recalculation(false).empty());
    excel.tick();
    EXPECT_EQ(notes(), Values{2});
    EXPECT_TRUE(workbooks.registries().workbooks_due_for_recalculation(false).empty());
}

TEST_F(Following, CalculatesWithinAPassTheCellsThatTheMarkingsCalculationMakesDue) {
    // Each line's note is refused the name that the line before's second note holds while the first fails: once the
    // first note stands, Excel calculates the second, which reads it, and that takes another name.
    excel.define("NAME.IF.ERROR", [](std::span<const host::Operand> arguments) {
        const host::Value read = host::first_value(arguments[0]);
        // An error in the first argument picks the second, anything else the third: C1 asks for
        // "a1" while B1 fails and for "z1" once B1 stands.
        return host::first_value(arguments[std::holds_alternative<host::CellError>(read) ? 1 : 2]);
    });
    must(excel.enter({{"A1", "VJ.NOTE(\"x\", 1)"},
                      {"B1", "VJ.NOTE(\"x\", 11)"},
                      {"C1", "VJ.NOTE(NAME.IF.ERROR(B1, \"a1\", \"z1\"), 0)"},
                      {"B2", "VJ.NOTE(\"a1\", 12)"},
                      {"C2", "VJ.NOTE(NAME.IF.ERROR(B2, \"a2\", \"z2\"), 0)"},
                      {"B3", "VJ.NOTE(\"a2\", 13)"}}));
    calculate();
    ASSERT_EQ(notes(), (Values{0, 0, 1}));

    must(excel.enter("A1", "VJ.NOTE(\"y\", 1)"));
    calculate();
    excel.tick();
    // One tick settles the whole chain: B1 gets "x", so C1 moves to "z1" and frees "a1" for B2, so
    // C2 moves to "z2" and frees "a2" for B3.
    EXPECT_EQ(notes(), (Values{0, 0, 1, 11, 12, 13}));
    EXPECT_TRUE(workbooks.registries().workbooks_due_for_recalculation(false).empty());
}

TEST_F(Following, HasEachSheetCalculatedOnceWhenExcelCalculatesInsideTheMarking) {
    std::map<std::string, int> calls;
    const auto counted = [&](const std::string& name, auto body) {
        // The name and body are captured by copy because the defined function outlives this call's
        // parameters.
        excel.define(name, [&, name, body](std::span<const host::Operand> arguments) {
            ++calls[formatted("{}:{}", name, host::to_string(*excel.callbacks().calling_cell()))];
            return body(arguments);
        });
    };
    counted("PLAIN", [](auto) { return host::Value(1.0); });
    counted("VJ.TALLY", [&](std::span<const host::Operand> arguments) {
        CallScope scope(workbooks, {"vj.tally", "VJ.TALLY"});
        const auto stored = scope.registry()->contribution_name().and_then([&](const std::string& name) {
            return scope.registry()->store(name, Note{1},
                                           fingerprint_inputs(host::shown_text(host::first_value(arguments[0]))));
        });
        scope.exit(stored.has_value());
        return stored ? host::Value(true) : host::Value(host::CellError::Value);
    });
    must(excel.enter({{"B2", "VJ.TALLY(1)"},
                      {"B3", "VJ.TALLY(2)"},
                      {"C3", "VJ.TALLY(3)"},
                      {"F9", "VJ.TALLY(4)"},
                      {"D1", "PLAIN()"},
                      {"E3", "PLAIN(C3)"}}));
    must(excel.activate_sheet("Other"));
    must(excel.enter("A1", "VJ.TALLY(5)"));
    // More areas than one address can hold, and than one union can take.
    must(excel.activate_sheet("Scattered"));
    constexpr int scattered_rows = 1'000;
    // Odd rows 1 to 1999, with an empty row between each two, so that no two rows join into one
    // area.
    for (int row = 1; row < 2 * scattered_rows; row += 2)
        for (const char* column : {"A", "B"})
            must(excel.enter(formatted("{}{}", column, row), formatted("VJ.TALLY({})", row)));
    calculate();
    // Forgets the first calculation, so that the counts below come from the marking alone.
    calls.clear();

    // Excel may tick the timer, and its events reach the add-in, inside the marking's own calls.
    const auto ticks = must(find_excel_application().value().advise([&](Event event, auto) {
        if (event == Event::AfterCalculate) excel.tick();
    }));
    engine.is_attached = true;
    // One call for each sheet with tallies: Sheet1, Other and Scattered. The nested ticks add
    // none.
    EXPECT_EQ(calls_of("Dirty", [&] { excel.tick(); }), 3);
    EXPECT_EQ(excel.calculations_at_once(), 3U);
    // Five tallies outside Scattered, E3, which reads C3, and 1,000 rows of two cells. D1 reads no
    // tally and is not called again.
    EXPECT_EQ(calls.size(), 6U + 2 * scattered_rows);
    EXPECT_TRUE(std::ranges::all_of(calls, [](const auto& call) { return call.second == 1; }));
    for (const char* cell : {"PLAIN:[Book1]Sheet1!E3", "VJ.TALLY:[Book1]Other!A1", "VJ.TALLY:[Book1]Sheet1!B3",
                             "VJ.TALLY:[Book1]Sheet1!F9", "VJ.TALLY:[Book1]Scattered!B1999"})
        EXPECT_TRUE(calls.contains(cell)) << cell;
    EXPECT_EQ(excel.workbooks().calculator.dirty_count(), 0U);
    EXPECT_TRUE(workbooks.registries().workbooks_due_for_recalculation(true).empty());
    EXPECT_EQ(calls_of("Dirty", [&] { excel.tick(); }), 0);
}

}  // namespace
}  // namespace dravik::addin::lifecycle_tests
