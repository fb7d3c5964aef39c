// The timer, the scan and the events against the stand-in for Excel: on Windows, through its windows and real COM.
#include "addin/lifecycle/lifecycle.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "addin/lifecycle/recalculation.hpp"
#include "addin/lifecycle/unheard_changes.hpp"
#include "addin/workbooks/call_scope.hpp"
#include "tests/addin/registry/sample_objects.hpp"
#include "tests/addin/workbooks/note_functions.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using automation::Event;
using automation::Status;
using Axis = host::Band::Axis;
using Values = std::vector<int>;

// Records what the registries report and answers what they ask of their observer. is_attached is
// what sweeps_registries answers, and is_broken has on_cell_forgotten throw, so that a test can
// raise a fault in the middle of forgetting a cell.
struct Engine : WorksheetObserver {
    bool sweeps_registries() const override { return is_attached; }
    void on_workbook_released(WorkbookId id) override { released.push_back(id); }
    void on_calculated() override { ++calculations; }
    void on_worksheet_edited() override { ++edits; }
    void on_cell_forgotten(const CellId&) override {
        if (is_broken) throw std::runtime_error("a fault in the engine");
    }

    std::vector<WorkbookId> released;
    int calculations = 0;
    int edits = 0;
    bool is_broken = false;
    bool is_attached = false;
};

// Starts the lifecycle against a simulated Excel with the note functions defined, so that each
// test begins after one pass over a workbook that holds no calls of ours.
class Following : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(excel.desktop().shows_worksheet());
        define_note_functions(excel, workbooks);
        start();
    }

    void TearDown() override {
        // Stopping comes first, for the checks below are of what a stopped lifecycle leaves: no
        // timer on the desktop, no automation object still referenced, and no breach of the
        // simulated host's rules noted on the way.
        lifecycle.stop();
        EXPECT_FALSE(excel.desktop().has_timer());
        EXPECT_EQ(excel.objects().reference_count(), 0U);
        EXPECT_EQ(host::take_violations(), std::vector<std::string>{});
    }

    // Starts following and makes the first pass at once, by a tick of the timer. A failed ASSERT
    // here returns from this helper only, not from the test that called it.
    void start() {
        ASSERT_TRUE(lifecycle.start());
        excel.tick();
    }

    /// Enters VJ.INPUT(value) down column B from B2, and calculates.
    void enter_inputs(const Values& values) {
        // The index is counted from 0 and the formulas start at B2, so values {1, 2, 3} fill B2,
        // B3 and B4. A second call on the same sheet writes over the first's cells.
        for (std::size_t i = 0; i < values.size(); ++i)
            must(excel.enter(formatted("B{}", i + 2), formatted("VJ.INPUT({})", values[i])));
        calculate();
    }

    void calculate() { must(excel.calculate()); }

    /// The values of a workbook's notes, in ascending order.
    Values notes(WorkbookId workbook = 1) {
        Values values;
        // A workbook without a registry gives an empty list, so an empty result does not tell a
        // released workbook from one whose notes have gone. Each object listed has to be a Note,
        // for the pointer from get_if is used unchecked.
        if (const WorkbookRegistry* registry = workbooks.registries().find(workbook))
            for (const ListedObject& listed : registry->object_locations())
                values.push_back(listed.object.get_if<Note>()->value);
        std::ranges::sort(values);
        return values;
    }

    /// The next `times` calls of the automation member fail.
    void fail_member(std::string member, int times = 1) {
        // The lambda keeps its own count, which goes down only when the name matches: with times
        // at 1, the first such call fails and the second goes through. An empty optional lets the
        // simulated Excel answer as usual. There is one intercept at a time, so another
        // fail_member, or calls_of, ends the failures still to come.
        excel.objects().state().intercept = [member, times](std::string_view called) mutable {
            return called == member && times-- > 0 ? std::optional(Status::Failed) : std::nullopt;
        };
    }

    /// The number of times that the action calls the automation member.
    template <class Action>
    int calls_of(std::string_view member, Action action) {
        int calls = 0;
        // The calls are counted and let through. The lambda refers to the local count, so the
        // intercept has to be taken away again before this method returns.
        excel.objects().state().intercept = [&](std::string_view called) {
            calls += called == member;
            return std::optional<Status>();
        };
        action();
        excel.objects().state().intercept = nullptr;
        return calls;
    }

    /// Enters VJ.INPUT down column B, each formula with as many added zeros and a number of five digits, and checks
    /// what three passes at rest read, and that a pass finds cells cleared in every slice.
    void check_slices(int cells, int padding) {
        std::string zeros;
        for (int i = 0; i < padding; ++i)
            zeros += "0 + ";
        // The row as an address shows it, counted from 1: cell 0 is in B2. A CellId counts from 0,
        // hence the row_of(i) - 1 further down.
        const auto row_of = [](int i) { return i + 2; };
        // Numbers from 10'000 up have five digits for as many cells as are entered here, so the
        // formulas are equally long, and the length of the first one serves for the whole column.
        for (int i = 0; i < cells; ++i)
            must(excel.enter(formatted("B{}", row_of(i)), formatted("VJ.INPUT({}{})", zeros, 10'000 + i)));
        calculate();
        const WorkbookRegistry* registry = workbooks.registries().find(1);
        ASSERT_NE(registry, nullptr);
        const std::size_t length = registry->last_formula({excel.sheet().id, 1, 1}).value_or("").size();
        ASSERT_GT(length, 0U);
        // The smaller of the two limits holds, and the one on characters is rounded up to whole
        // cells: at a limit of 100 characters, formulas of 30 would give (100 + 29) / 30 = 4
        // cells, the fourth being the one that reaches the limit.
        const std::size_t per_pass =
            std::min(most_cells_checked_at_rest, (most_characters_checked_at_rest + length - 1) / length);
        // The first pass looks at the sheet, which it has not seen before, whole.
        excel.tick();
        // Three slices come to more than the column holds, so one of these passes has to go on
        // from the last cells to the first. A pass that stopped at the end of the column instead
        // would read fewer than per_pass.
        for (int pass = 0; pass < 3; ++pass) {
            const std::uint64_t read_before = excel.objects().state().formulas_read;
            excel.tick();
            EXPECT_EQ(excel.objects().state().formulas_read - read_before, per_pass) << "pass " << pass;
        }

        // Any slice holds one of these.
        excel.enable_events(false);
        std::vector<int> cleared;
        // Of 15,000 cells these are numbers 1, 2501, 5001, 7501, 10001 and 12501. With the events
        // off, only a pass can find them empty.
        for (int i = 1; i < cells; i += 2'500) {
            must(excel.clear(formatted("B{}", row_of(i))));
            cleared.push_back(i);
        }
        // One tick has to forget the cleared cells of the whole column, not just those in the
        // slice that is next in turn.
        excel.tick();
        EXPECT_EQ(registry->tracked_cell_count(), cells - cleared.size());
        for (const int i : cleared)
            EXPECT_FALSE(registry->last_formula({excel.sheet().id, row_of(i) - 1, 1})) << i;
    }

    // Each of these is built before what works on it, and they are destroyed in reverse: the
    // lifecycle before the workbooks that it was given, and those before the engine that observes
    // them.
    host::Excel excel;
    Engine engine;
    Workbooks workbooks{engine};
    Lifecycle lifecycle{workbooks};
};

TEST_F(Following, RebuildsTheObjectsOfWorkbooksThatWereOpenBeforeIt) {
    enter_inputs({1});
    must(excel.activate_workbook("Other"));
    enter_inputs({2});
    // Stopping drops the registries, so whatever is found after the next start has come from
    // calculating again.
    lifecycle.stop();
    EXPECT_EQ(workbooks.registries().object_count(), 0U);

    // One failed Advise must not fail the start. The handlers counted at the end show that the
    // events were connected after all, and that starting a second time did not connect them twice.
    fail_member("Advise");
    start();
    ASSERT_TRUE(lifecycle.start());
    calculate();
    // The sum is checked, not each list, so it does not matter which workbook gets which number
    // after the restart.
    EXPECT_EQ(notes(1).size() + notes(2).size(), 2U);
    EXPECT_EQ(excel.objects().state().handlers.size(), 1U);
}

TEST_F(Following, MarksTheSheetsThatAreOursDirtyWhateverBecomesOfTheOthers) {
    for (const auto& [sheet, formula] : {std::pair{"Failing", "VJ.INPUT(1)"}, std::pair{"Plain", "1 + 1"},
                                         std::pair{"Calls", "vj.input(2)"}, std::pair{"Shows", "Calls!A1"}}) {
        must(excel.activate_sheet(sheet));
        must(excel.enter("A1", formula));
    }
    calculate();
    // With calculation by hand the marked cells stay dirty, so that they can be counted.
    excel.set_calculation(host::Calculation::Manual);
    // The first Dirty fails, which leaves the sheet Failing unmarked. The error is reported, but
    // the marking goes on to the other sheets.
    fail_member("Dirty");
    EXPECT_TRUE(error_of(mark_all_workbooks_dirty(find_excel_application().value())).starts_with("Dirty: "));
    // Calls!A1, found though it is written in small letters, and Shows!A1, which reads it.
    // Plain!A1 calls nothing of ours and stays clean.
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
    // The refused call is that of Sheet1, with its two inputs: the first tick marks only the one
    // cell on Other, and the second brings the count to 1 + 2 = 3. C2 has no call of ours and is
    // not among them.
    fail_member("Dirty");
    excel.tick();
    EXPECT_EQ(excel.workbooks().calculator.dirty_count(), 1U);
    excel.tick();
    EXPECT_EQ(excel.workbooks().calculator.dirty_count(), 3U);
    calculate();
    EXPECT_TRUE(workbooks.registries().workbooks_due_for_recalculation(true).empty());
    // Once the cells have been calculated, nothing is due, and a further pass must not mark them
    // again, or the workbook would never come to rest.
    EXPECT_EQ(calls_of("Dirty", [&] { excel.tick(); }), 0);
}

TEST_F(Following, KeepsARefusalDueUntilItsCellHasBeenMarked) {
    // Both cells want the name "n". A1 is calculated first and gets it, and A2 is refused.
    must(excel.enter({{"A1", "VJ.NOTE(\"n\", 1)"}, {"A2", "VJ.NOTE(\"n\", 2)"}}));
    calculate();
    EXPECT_EQ(notes(), Values{1});
    must(excel.clear("A1"));
    // Clearing A1 frees the name, so A2 is to be marked dirty at the next pass. That marking fails
    // once: A2 has to stay due, or it would show its refusal until somebody edited it.
    fail_member("Dirty");
    excel.tick();
    EXPECT_TRUE(notes().empty());
    EXPECT_FALSE(workbooks.registries().workbooks_due_for_recalculation(false).empty());
    // The second attempt marks A2, which is then calculated and takes the freed name.
    excel.tick();
    EXPECT_EQ(notes(), Values{2});
    EXPECT_TRUE(workbooks.registries().workbooks_due_for_recalculation(false).empty());
}

TEST_F(Following, HasEachSheetCalculatedOnceWhenExcelCalculatesInsideTheMarking) {
    std::map<std::string, int> calls;
    // Defines a function that counts its calls by name and calling cell, under keys such as
    // "PLAIN:[Book1]Sheet1!E3". The name and the body are captured by copy, for the definition
    // outlives this call of the helper.
    const auto counted = [&](const std::string& name, auto body) {
        excel.define(name, [&, name, body](std::span<const host::Operand> arguments) {
            ++calls[formatted("{}:{}", name, host::to_string(*excel.callbacks().calling_cell()))];
            return body(arguments);
        });
    };
    counted("PLAIN", [](auto) { return host::Value(1.0); });
    counted("VJ.TALLY", [&](std::span<const host::Operand> arguments) {
        // Goes the way of a worksheet function of the add-in: it enters a scope, takes a name for
        // the object that the cell contributes, stores a note under it and leaves the scope with
        // the outcome. Without a name, and_then skips the store, and the cell shows an error.
        CallScope scope(workbooks, {"vj.tally", "VJ.TALLY"});
        const auto stored = scope.registry()->contribution_name().and_then([&](const std::string& name) {
            return scope.registry()->store(name, Note{1},
                                           fingerprint_inputs(host::shown_text(host::first_value(arguments[0]))));
        });
        scope.exit(stored.has_value());
        return stored ? host::Value(true) : host::Value(host::CellError::Value);
    });
    // Cells of ours that touch and one that stands alone, beside two that are not ours: E3 reads
    // the result of C3 and must follow it, while D1 reads nothing and must be left alone.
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
    // The odd rows from 1 to 1999, so that an empty row lies between any two: 2,000 cells in A and
    // B that touch only within their row, which makes 1,000 separate areas.
    constexpr int scattered_rows = 1'000;
    for (int row = 1; row < 2 * scattered_rows; row += 2)
        for (const char* column : {"A", "B"})
            must(excel.enter(formatted("{}{}", column, row), formatted("VJ.TALLY({})", row)));
    calculate();
    // Forgets the calls of the first calculation, so that the counts below are those of the
    // marking alone.
    calls.clear();

    // Excel may tick the timer, and its events reach the add-in, inside the marking's own calls.
    const auto ticks = must(find_excel_application().value().advise([&](Event event, auto) {
        if (event == Event::AfterCalculate) excel.tick();
    }));
    engine.is_attached = true;
    // One call for each of the three sheets with calls of ours, Sheet1, Other and Scattered,
    // however many areas the cells of a sheet make.
    EXPECT_EQ(calls_of("Dirty", [&] { excel.tick(); }), 3);
    EXPECT_EQ(excel.calculations_at_once(), 3U);
    // The six are B2, B3, C3, F9 and E3 on Sheet1 and A1 on Other. With the 2,000 of Scattered
    // that makes 2,006, and D1 is not among them.
    EXPECT_EQ(calls.size(), 6U + 2 * scattered_rows);
    // The ticks inside the marking might mark again a cell that has just been calculated. A count
    // of 2 at any cell would show that.
    EXPECT_TRUE(std::ranges::all_of(calls, [](const auto& call) { return call.second == 1; }));
    for (const char* cell : {"PLAIN:[Book1]Sheet1!E3", "VJ.TALLY:[Book1]Other!A1", "VJ.TALLY:[Book1]Sheet1!B3",
                             "VJ.TALLY:[Book1]Sheet1!F9", "VJ.TALLY:[Book1]Scattered!B1999"})
        EXPECT_TRUE(calls.contains(cell)) << cell;
    EXPECT_EQ(excel.workbooks().calculator.dirty_count(), 0U);
    EXPECT_TRUE(workbooks.registries().workbooks_due_for_recalculation(true).empty());
    EXPECT_EQ(calls_of("Dirty", [&] { excel.tick(); }), 0);
}

TEST_F(Following, ReadsANameForEachWorkbookAndCalledSheetAndEachBlockOfCellsAtAPassThatFindsNothingChanged) {
    // Makes one pass and gives the number of calls of each automation member in it. The expected
    // maps are compared whole, so a call of a member that they do not list fails the test too.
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
    // The cost at rest of one open workbook without tracked cells: its name is read, and neither a
    // sheet nor a formula is looked at.
    EXPECT_EQ(pass(),
              (std::map<std::string, int, std::less<>>{
                  {"Ready", 1}, {"CalculationState", 1}, {"Workbooks", 1}, {"Count", 1}, {"Item", 1}, {"Name", 1}}));

    // Three workbooks of ten sheets each make the 30 in the counts below, and the 3 + 30 names are
    // those of the workbooks and of the sheets.
    for (const std::string workbook : {"Book1", "Other", "Third"}) {
        must(excel.activate_workbook(workbook));
        for (int sheet = 1; sheet <= 10; ++sheet) {
            must(excel.activate_sheet(formatted("Sheet{}", sheet)));
            enter_inputs({sheet});
        }
    }
    // The first pass after the entries may do more than one at rest, so it is made before the
    // calls are counted.
    excel.tick();
    // And the formulas of each sheet's one block of tracked cells, in the reference style that Excel shows, and the
    // address of each sheet's used range, which grows and shrinks with its lines.
    EXPECT_EQ(pass(), (std::map<std::string, int, std::less<>>{{"Ready", 1},
                                                               {"CalculationState", 1},
                                                               {"Workbooks", 1},
                                                               {"Count", 1},
                                                               {"Item", 3},
                                                               {"Name", 3 + 30},
                                                               {"ReferenceStyle", 1},
                                                               {"Range", 30},
                                                               {"Formula2Local", 30},
                                                               {"UsedRange", 30},
                                                               {"Address", 30}}));
    // While Excel says that it is not ready, a pass ends after that one question.
    excel.objects().state().is_ready = false;
    EXPECT_EQ(pass(), (std::map<std::string, int, std::less<>>{{"Ready", 1}}));
}

// A workbook of over 10,000 tracked cells is checked a slice a pass: 10,000 cells, or fewer where their formulas are
// long, each pass going on from the last and round to the first cells.
TEST_F(Following, ChecksALargeWorkbookASliceAPassAndFindsWhatChangedInAnySlice) {
    // Short formulas in more cells than one slice takes, so that the slices have to go round.
    check_slices(15'000, 0);
}

TEST_F(Following, ChecksALargeWorkbookOfLongFormulasInSmallerSlices) {
    // Twenty times "0 + " makes each formula 80 characters longer, which tries the limit on
    // characters.
    check_slices(12'500, 20);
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
    // The table has to be settled first, so that what the later pass finds is owed to the changes
    // made below and not to something left over.
    ASSERT_FALSE(workbooks.table().needs_reconciling());

    // From here until the events are on again nothing is reported, and the next pass has to work
    // out each change from what it finds open.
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

    // Numbers follow the order in which the workbooks first called: Book1 is 1, Closed 2 and
    // Reopened 3. Number 2 has closed, and 3 is released too, though its workbook is open again:
    // that one counts as new and becomes 4.
    EXPECT_EQ(engine.released, (std::vector<WorkbookId>{2, 3}));
    // Book1 keeps its number and the note of its renamed sheet through the save under another
    // name. The 2 went with the sheet Doomed.
    EXPECT_EQ(notes(1), Values{1});
    ASSERT_NE(workbooks.table().find("Saved.xlsx"), nullptr);
    EXPECT_EQ(workbooks.table().find("Saved.xlsx")->id, 1U);
    EXPECT_EQ(workbooks.table().sheet_keys({"Saved.xlsx", "Desk"}).size(), 1U);
    // The reopened workbook was calculated again, as its opening has it.
    EXPECT_EQ(notes(4), Values{4});
}

TEST_F(Following, MakesNoPassInsideAPassOrAWorksheetCall) {
    int passes = 0;
    excel.objects().state().intercept = [&](std::string_view member) {
        // A tick inside a pass must do nothing. Should it make a pass after all, the limit of 5
        // ends the recursion, and the count fails the test instead of exhausting the stack.
        if (member == "Ready" && ++passes < 5) excel.tick();
        return std::optional<Status>();
    };
    excel.define("VJ.TICK", [&](auto) {
        // Holds a call open around the tick, as when Excel ticks the timer during a worksheet
        // function. A pass made here would ask Ready once more and raise the count above 1.
        const CallScope scope(workbooks, {"vj_tick", "VJ.TICK"});
        excel.tick();
        return host::Value(true);
    });
    must(excel.enter("A1", "VJ.TICK()"));
    calculate();
    EXPECT_EQ(passes, 1);
}

TEST_F(Following, ForgetsACellWhoseFormulaHasGone) {
    enter_inputs({1, 2, 3, 4, 5});
    // A constant, then a formula that calls nothing of ours: both cells are forgotten. B4 gets its
    // own formula again in other letters, which is no change, so its note stays.
    must(excel.enter("B2", "7"));
    must(excel.enter("B3", "1 + 1"));
    must(excel.enter("B4", "vj.input(3)"));
    EXPECT_EQ(notes(), (Values{3, 4, 5}));

    // The block holds B5 and B6, the inputs 4 and 5, among empty cells. It has to be recognised as
    // empty in one piece, without a walk through its cells.
    EXPECT_EQ(calls_of("Cells", [&] { must(excel.clear("A5:C9")); }), 0);
    EXPECT_EQ(notes(), Values{3});
    // Five entries of the inputs, three further ones and the clearing, which counts once however
    // many cells it covers: 5 + 3 + 1 = 9.
    EXPECT_EQ(engine.edits, 9);
    EXPECT_EQ(engine.calculations, 2);
}

TEST_F(Following, ChecksEachCellOfAMixedRangeInEitherOrderOfArguments) {
    enter_inputs({1, 2});
    const host::Area b2_b3 = host::Area::of({1, 1}, 2, 1);
    // Sets the constant behind the events' back, so that the one raised below is the first to tell
    // of it. The range then mixes a constant in B2 with a formula in B3.
    excel.workbooks().calculator.set_constant(excel.sheet(), b2_b3.first, 7.0);
    // Reading the formulas fails once. The cells still have to be told apart, and no error may
    // remain.
    fail_member("Formula2Local");
    // The range comes before the sheet here, the reverse of the order in which Excel declares this
    // event's arguments, so the handler has to tell them apart by what they are.
    excel.objects().raise(Event::SheetChange, {excel.objects().object_for(excel.sheet(), b2_b3),
                                               excel.objects().object_for(excel.sheet())});
    EXPECT_EQ(notes(), Values{2});
    EXPECT_EQ(lifecycle.error(), "");
}

TEST_F(Following, SurvivesFailuresAndFaultsAndReportsTheLastChange) {
    enter_inputs({1, 2, 3});
    // The error names the member that failed and ends with the code of an unspecified COM failure,
    // E_FAIL.
    fail_member("HasFormula");
    must(excel.clear("B2"));
    EXPECT_TRUE(lifecycle.error().starts_with("HasFormula: ")) << lifecycle.error();
    EXPECT_TRUE(lifecycle.error().ends_with("(0x80004005)")) << lifecycle.error();

    // Forgetting B3 now throws from the observer. The exception must not get out through the event
    // into Excel.
    engine.is_broken = true;
    must(excel.clear("B3"));
    engine.is_broken = false;
    // Each event comes with none to three arguments, and those are numbers where objects belong,
    // so a handler that trusts their count or their type would fail here.
    for (const Event event :
         {Event::SheetChange, Event::WorkbookOpen, Event::WorkbookBeforeClose, Event::SheetBeforeDelete, Event{1566}})
        for (std::size_t count = 0; count <= 3; ++count)
            excel.objects().raise(event, std::vector<automation::Value>(count, 1.5));

    // A change that is followed without trouble clears the error, and it also catches up with the
    // two cells whose earlier changes went wrong.
    must(excel.clear("B2:B3"));
    EXPECT_EQ(notes(), Values{3});
    EXPECT_EQ(lifecycle.error(), "");
}

TEST_F(Following, TriesAChangeThatItCouldNotFollowAgainAtEachPassForAWhile) {
    enter_inputs({1, 2, 3});
    // The failure is spent on the event itself. The three notes are therefore still there until
    // the next tick tries the change again.
    fail_member("HasFormula");
    must(excel.clear("B2"));
    EXPECT_EQ(notes(), (Values{1, 2, 3}));
    excel.tick();
    EXPECT_EQ(notes(), (Values{2, 3}));
    EXPECT_EQ(lifecycle.error(), "");

    // The change is given up in time, and the pass finds the cell empty in the workbook itself.
    fail_member("HasFormula", 100);
    must(excel.clear("B3"));
    // More passes than a change is retried for, though fewer than the 100 failures, so that the
    // change is given up and not followed late.
    for (int pass = 0; pass < 20; ++pass)
        excel.tick();
    // calls_of puts its own intercept in place of the failing one: HasFormula would work again
    // now, but nobody asks for it.
    EXPECT_EQ(calls_of("HasFormula", [&] { excel.tick(); }), 0);
    EXPECT_EQ(notes(), Values{3});
}

// Cells that have called only while their formulas were hidden: one cleared since, unheard, and two whose formula
// Excel cannot say, for it has no dynamic arrays and, here, no FormulaLocal either. Each is read once, and each
// property that Excel does not know is asked once, not at every pass and calculation.
TEST_F(Following, ReadsACellWhoseFormulaItCannotLearnOnlyOnce) {
    excel.objects().state().has_dynamic_arrays = false;
    must(excel.enter({{"B2", "VJ.INPUT(1)"}, {"B3", "VJ.INPUT(2)"}, {"B4", "VJ.INPUT(3)"}}));
    must(excel.hide_formulas(excel.sheet(), host::Area::of({1, 1}, 3, 1)));
    excel.protect_sheet(true);
    excel.enable_events(false);
    // The cells call while their formulas are hidden and no event is heard, which leaves the
    // registry with three callers and no text for any of them.
    must(excel.calculate_without_pulse());
    excel.protect_sheet(false);
    must(excel.clear("B3"));
    excel.protect_sheet(true);
    excel.enable_events(true);
    ASSERT_EQ(workbooks.registries().find(1)->cells_of_unknown_formula().size(), 3U);

    std::map<std::string, int, std::less<>> calls;
    excel.objects().state().intercept = [&](std::string_view member) {
        ++calls[std::string(member)];
        // Together with has_dynamic_arrays this leaves neither property for reading formulas in
        // the A1 style. Other members are counted and answered as usual.
        return member == "FormulaLocal" ? std::optional(Status::UnknownName) : std::nullopt;
    };
    excel.tick();
    // Three cells, each asked once whether it has a formula. The two properties are asked once for
    // the three cells together, for the answer that Excel does not know them is remembered.
    EXPECT_EQ(calls["HasFormula"], 3);
    EXPECT_EQ(calls["Formula2Local"], 1);
    EXPECT_EQ(calls["FormulaLocal"], 1);
    calls.clear();
    excel.tick();
    // Has the cells call again with their formulas still unknown, which must not lead to new
    // questions about them.
    excel.mark_all_dirty();
    calculate();
    EXPECT_EQ(calls["HasFormula"], 0);
    // The intercept refers to the map of this test, so it must not outlast the body: TearDown
    // still has the lifecycle to stop.
    excel.objects().state().intercept = nullptr;
}

TEST_F(Following, LeavesNothingBehindWhereInsertedOrDeletedLinesMovedFormulasFrom) {
    enter_inputs({1, 2, 3});
    // Bands count from 0: one row inserted above row 1 moves the inputs from B2:B4 to B3:B5. Had
    // the old places been kept, notes would show up twice or under cells that are now empty.
    must(excel.insert({Axis::Rows, 0, 1}));
    calculate();
    EXPECT_EQ(notes(), (Values{1, 2, 3}));

    // Row index 2 is row 3, which holds the input 1 by now. The other two move up to B3 and B4,
    // and the two new columns take them to D3 and D4.
    must(excel.remove({Axis::Rows, 2, 1}));
    must(excel.insert({Axis::Columns, 0, 2}));
    calculate();
    EXPECT_EQ(notes(), (Values{2, 3}));

    // D3 holds the input 2. That its note goes shows that the registry knows the cell by its new
    // place.
    must(excel.clear("D3"));
    EXPECT_EQ(notes(), Values{3});
}

TEST_F(Following, FreesWhatACutAndPastedCellDefinedOnceItIsGivenAnotherFormula) {
    must(excel.enter({{"B2", R"(VJ.NOTE("spare", 1))"}, {"B3", R"(VJ.NOTE("kept", 2 + B4))"}, {"B4", "0"}}));
    calculate();
    // Excel shows the first's text as it was, and writes the second's anew, for the cell that it reads moved with it.
    must(excel.move(excel.sheet(), host::Area::of({1, 1}, 3, 1), {1, 5}));
    // The names have to be found under the new places, F2 and F3, though neither formula was
    // entered there.
    const WorkbookRegistry& registry = *workbooks.registries().find(1);
    const CellId f2{excel.sheet().id, 1, 5};
    const CellId f3{excel.sheet().id, 2, 5};
    EXPECT_EQ(registry.keys_defined_by(f2).size(), 1U);
    EXPECT_EQ(registry.keys_defined_by(f3).size(), 1U);
    // F2 gets another name, which frees "spare", and "usd" is not defined before the next
    // calculation. F3 is given the very text that it shows since the move, so it keeps "kept".
    must(excel.enter({{"F2", R"(VJ.NOTE("usd", 3))"}, {"F3", R"(VJ.NOTE("kept", 2 + F4))"}}));
    EXPECT_TRUE(registry.keys_defined_by(f2).empty());
    EXPECT_EQ(registry.keys_defined_by(f3).size(), 1U);
}

TEST_F(Following, GivesAPastedHoldersNameToARivalCalculatedBeforeItOnceAnEditHasFreedIt) {
    must(excel.enter("B2", R"(VJ.NOTE("spare", 1))"));
    calculate();
    // D2 asks for a name that B2 holds, so it is refused, and only the 1 of B2 is there.
    must(excel.enter("D2", R"(VJ.NOTE("spare", 2))"));
    calculate();
    EXPECT_EQ(notes(), Values{1});
    // Calculated by hand, a rival that the calculation refused the name would wait for the next one: the event of the
    // edit frees it, before the rival is calculated.
    excel.set_calculation(host::Calculation::Manual);
    // Row 1 and column 5, counted from 0, are F2. The holder of "spare" now lies to the right of
    // its rival in D2.
    must(excel.move(excel.sheet(), host::Area::of({1, 1}), {1, 5}));
    must(excel.enter("F2", R"(VJ.NOTE("usd", 3))"));
    calculate();
    // D2 got the name at the first calculation after the edit, with its 2, and F2 has defined
    // "usd" with 3.
    EXPECT_EQ(notes(), (Values{2, 3}));
}

TEST_F(Following, NoticesAClearedCellAfterARenameOrSaveAs) {
    enter_inputs({1, 2, 3});
    must(excel.save_as("Saved.xlsx"));
    // The event names the workbook Saved.xlsx, while B2 called from it under the old name. The
    // cell has to be found all the same, and likewise on the renamed sheet below.
    must(excel.clear("B2"));
    EXPECT_EQ(notes(), (Values{2, 3}));

    must(excel.rename_sheet("Market"));
    must(excel.clear("B3"));
    calculate();
    EXPECT_EQ(notes(), Values{3});
    // A new name must not be taken for the closing of one workbook and the opening of another.
    EXPECT_TRUE(engine.released.empty());
}

TEST_F(Following, ForgetsADeletedSheetWhetherOrNotItWasRenamed) {
    must(excel.activate_workbook("Other"));
    must(excel.activate_sheet("Plain"));
    // Other calls first and so becomes workbook 1, while Book1 becomes 2. Both have a sheet Plain,
    // and deleting one must not touch the notes of the other.
    enter_inputs({9});
    must(excel.activate_workbook("Book1"));
    for (const auto& [sheet, value] : {std::pair{"Sheet1", 1}, std::pair{"Renamed", 2}, std::pair{"Plain", 3}}) {
        must(excel.activate_sheet(sheet));
        enter_inputs({value});
    }
    must(excel.delete_sheet());
    EXPECT_EQ(notes(2), (Values{1, 2}));

    must(excel.activate_sheet("Renamed"));
    // The sheet called as Renamed and is deleted as Doomed, before any calculation could teach the
    // registry the new name.
    must(excel.rename_sheet("Doomed"));
    must(excel.delete_sheet());
    calculate();
    EXPECT_EQ(notes(2), Values{1});
    EXPECT_EQ(notes(1), Values{9});
}

TEST_F(Following, ForgetsASheetDeletedUnheardThoughItStillHoldsTheSheet) {
    enter_inputs({1});
    must(excel.activate_sheet("Doomed"));
    enter_inputs({2});
    excel.tick();
    ASSERT_FALSE(workbooks.table().needs_reconciling());

    // With the handlers taken away the deletion is not reported, and they are put back afterwards.
    // The note 2 is still there at that point, which proves that nothing was heard.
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

TEST_F(Following, TellsARenamedSheetFromOneThatHasCalledUnderItsOldName) {
    enter_inputs({1});
    must(excel.activate_sheet("Sheet2"));
    enter_inputs({2});
    // Renames the sheet in the simulated workbook directly, then gives the freed name to the
    // active one, the former Sheet2. The name "Sheet1" now means another sheet than the one that
    // called under it.
    host::rename_sheet(*excel.workbook().find_sheet("Sheet1"), "Old");
    must(excel.rename_sheet("Sheet1"));
    // Has the active sheet call again under its new name, which must not be mixed up with the
    // earlier calls from "Sheet1".
    excel.workbooks().calculator.mark_dirty(excel.sheet(), host::Area::whole_sheet());
    calculate();

    // Clears the input 2 of the active sheet. The same address on the sheet now named Old holds
    // the 1, which has to stay.
    must(excel.clear("B2"));
    EXPECT_EQ(notes(), Values{1});
}

TEST_F(Following, ReleasesAWorkbookOnlyWhenItHasReallyClosed) {
    enter_inputs({1});
    must(excel.activate_workbook("Other"));
    enter_inputs({2});
    // Excel announces the closing before the user can still cancel it, so the announcement alone
    // must not release anything.
    excel.cancel_close();
    excel.tick();
    EXPECT_EQ(notes(2), Values{2});

    // As long as names cannot be read, nobody can tell which workbooks are still open, so
    // releasing one would be a guess. Failing 0 times then lifts the failures, and the next pass
    // finds workbook 2 gone.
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
    // Released at the reopening itself, without waiting for a pass. The workbook then calls as
    // number 2, and nothing of its first life is mixed in.
    EXPECT_EQ(engine.released, std::vector<WorkbookId>{1});
    calculate();
    EXPECT_EQ(notes(2), (Values{1, 2}));
}

TEST_F(Following, KeepsASavedWorkbooksObjectsWhenItsOldFileIsOpened) {
    enter_inputs({1});
    must(excel.save_as("Saved.xlsx"));
    // The file left under the old name is opened beside Saved.xlsx. It must get number 2 and not
    // be taken for workbook 1, which called as Book1 before it was saved.
    must(excel.activate_workbook("Book1"));
    enter_inputs({2});
    EXPECT_EQ(notes(1), Values{1});
    EXPECT_EQ(notes(2), Values{2});
    EXPECT_TRUE(engine.released.empty());
}

}  // namespace
}  // namespace dravik::addin
