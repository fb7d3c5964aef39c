/*
 * Runs whole scripts of workbook statements against the toy engine, once with one worker and once
 * with eight, and compares what the cells show. The fixture enters one context with two inputs,
 * and each test adds cells that evaluate it and then edits the inputs, the formulas or the
 * workbooks. Most checks are in the scripts, whose errors come back as text that has to be empty.
 * Where cells cannot show enough, a test reads the engine's tables or metrics directly.
 */
#include <tuple>

#include <gtest/gtest.h>

#include "addin/engine/bridge.hpp"
#include "addin/engine/inspection.hpp"
#include "addin/lifecycle/main_thread.hpp"
#include "tests/addin/exports/engine/toy_workbook.hpp"

namespace dravik::addin {
namespace {

/// Starts with a market of 111.
class EngineWorkbook : public testing::TestWithParam<std::size_t>, protected ToyWorkbook {
protected:
    // The market is the base 1 plus the inputs 10 and 100. As each has its own decimal place, a
    // wrong sum tells which one is missing or out of date.
    EngineWorkbook() : ToyWorkbook(GetParam()) {
        check(R"(A1 = 10
                 A2 = 100
                 B1 = CONTEXT("c", 1)
                 B2 = ADD(B1, A1)
                 B3 = ADD(B1, A2))");
    }

    void check(std::string_view statements) { EXPECT_EQ(run(statements), ""); }
};

INSTANTIATE_TEST_SUITE_P(Workers, EngineWorkbook, testing::Values(1, 8));

// C1 shows the market once, C3 twice and C4 three times, hence the factor 6. The market goes from
// 111 to 121 with A1, to 1121 with B4, to 1101 without B2's 20 and to 1102 with the new base,
// though no formula in C refers to these inputs. A full calculation afterwards must submit nothing
// and keep the handle, as no input has changed.
TEST_P(EngineWorkbook, CellsFollowAMarketThatTheyDoNotReferTo) {
    check(R"(C1 = EVALUATE(B1)
             C2 = BUILD("t", B1, 2)
             C3 = READ(C2)
             C4 = READ(BASKET("b", BUILD("u", B1, 3)))
             expect C1 + C3 + C4 = 6 * 111
             expect C2 starts "VJEngine:Note:1:"
             A1 = 20
             expect C1 + C3 + C4 = 6 * 121
             B4 = ADD(B1, 1000)
             expect C1 + C3 + C4 = 6 * 1121
             clear B2
             expect C1 + C3 + C4 = 6 * 1101
             B1 = CONTEXT("c", 2)
             expect C1 + C3 + C4 = 6 * 1102

             request metrics
             remember before = @reply.submitted
             remember handle = C2
             calc full
             request metrics
             expect @reply.submitted = @before
             expect C2 = @handle)");
}

// With A3 back at 2 the object is again the one of 2 * 111, under its first handle, and a new
// request can use it: 111 + 222 = 333. D1 holds that handle as fixed text, so once A1 changes the
// market it cannot follow to the new object and has to fail.
TEST_P(EngineWorkbook, AnEditThatIsUndoneLeavesItsObjectsUsableForANewRequest) {
    check(R"(A3 = 2
             C1 = BUILD("t", B1, A3)
             C2 = READ(C1)
             remember first = C1
             # This keeps the first object, while the worker replaces it under its name.
             D1 = READ(@first)
             A3 = 3
             expect C2 = 333
             A3 = 2
             expect C1 = @first
             C3 = EVALUATE(B1, C1)
             expect C3 = 333

             A1 = 20
             expect D1 fails "Stored result inputs changed; await its current evaluation before reading the result.")");
}

// Rows and columns in the messages count from zero, so row 3, column 1 is B4, and row 1, column 1
// is B2, which fails through A1. While both fail, mending one must not free the context. A5 later
// passes on the handle of either context, so B6's failure moves from C1 to C2 with it.
TEST_P(EngineWorkbook, AContextIsBlockedUntilEveryFailedInputCellIsMendedOrGone) {
    check(R"(C1 = EVALUATE(B1)
             B4 = ADD(B1, "never was a number")
             expect C1 fails "row: 3, column: 1 }: invalid worksheet inputs"
             calc full
             expect C1 fails "context input at CellId { sheet: "
             A1 = "ten"
             expect C1 fails "row: 1, column: 1 }"
             clear B4
             expect C1 fails "row: 1, column: 1 }"
             A1 = 10
             expect C1 = 111

             # A cell that turns to another context lets go of the first.
             B5 = CONTEXT("d", 2)
             C2 = EVALUATE(B5)
             A5 = B1
             B6 = ADD(A5, "text")
             expect C1 = #VALUE!
             A5 = B5
             expect C1:C2 = {111; #VALUE!}

             # So does an input that is lost because its cell fails further on.
             B6 = SETTING("s", ADD(B1, 5))
             expect C1:C2 = {#VALUE!; 2})");
}

// Both workbooks use the names "c" and "t", but the second has a base of 7 and no inputs, so its
// note is 14. After the switch to Book1, close takes that one away, and C4 is calculated in
// Second: 7 + 14 = 21.
TEST_P(EngineWorkbook, EqualCallsInTwoWorkbooksStayApart) {
    check(R"(C1 = BUILD("t", B1, 2)
             C2 = GATE(5)
             book Second
             B1 = CONTEXT("c", 7)
             C1 = BUILD("t", B1, 2)
             C2 = GATE(5)
             C3 = READ(C1)
             expect C1 starts "VJEngine:Note:2:"
             expect C2:C3 = {5; 14}
             book Book1
             expect C2 = 5
             close
             C4 = EVALUATE(B1, C1)
             expect C4 = 21)");
}

// A closed workbook's jobs leave as the pass finds it closed, and what they used a share at each pass that has the
// time, the definitions and objects first, then the answers, then the sites; or all of it as another workbook closes.
TEST_P(EngineWorkbook, AClosedWorkbookLeavesItsJobsAtOnceAndTheRestAShareAPass) {
    const auto second_workbook = [&](std::string_view name) {
        check(formatted(R"(book {}
                          B1 = CONTEXT("d", 7)
                          C1 = BUILD("t", B1, 2)
                          C2 = EVALUATE(B1, C1)
                          expect C2 = 21)",
                        name));
    };
    // Reads the sizes from the engine's own tables, as a release spread over several passes cannot
    // be seen in cells.
    const auto counts = [] {
        const Bridge& bridge = MainThread::get().engine.bridge();
        return std::tuple(bridge.jobs.size(), bridge.definitions.size(), bridge.engine_objects.size(),
                          bridge.cache.size(), bridge.occupancy.size());
    };
    // Lets the fixture's own work finish first, so that the counts taken next are a steady base.
    check("calc\ntimer");
    const auto [jobs, definitions, objects, answers, sites] = counts();
    second_workbook("Second");
    const auto [jobs_with_second, definitions_with_second, objects_with_second, answers_with_second,
                sites_with_second] = counts();
    // Each table must have grown, or the checks of its shrinking below would pass without showing
    // anything.
    ASSERT_GT(jobs_with_second, jobs);
    ASSERT_GT(definitions_with_second, definitions);
    ASSERT_GT(objects_with_second, objects);
    ASSERT_GT(answers_with_second, answers);
    ASSERT_GT(sites_with_second, sites);
    // With events off the closing goes unheard, so the timer's pass has to find it out. This first
    // pass takes only the jobs.
    check("events off\nclose\nevents on\ntimer");
    EXPECT_EQ(counts(),
              std::tuple(jobs, definitions_with_second, objects_with_second, answers_with_second, sites_with_second));
    check("timer");
    EXPECT_EQ(counts(), std::tuple(jobs, definitions, objects, answers_with_second, sites_with_second));
    check("timer");
    EXPECT_EQ(counts(), std::tuple(jobs, definitions, objects, answers, sites_with_second));
    check("timer");
    EXPECT_EQ(counts(), std::tuple(jobs, definitions, objects, answers, sites));

    // Workbooks closed one after another: each release first takes out all that the one before left.
    second_workbook("Third");
    second_workbook("Fourth");
    check("events off\nbook Third\nclose\nevents on\ntimer");
    check("events off\nbook Fourth\nclose\nevents on\ntimer");
    // The totals are those with one extra workbook less its jobs: what Third used is gone, and
    // what Fourth used still waits for later passes.
    EXPECT_EQ(counts(),
              std::tuple(jobs, definitions_with_second, objects_with_second, answers_with_second, sites_with_second));
}

// Cells that fail or lose their objects must not keep the calculation going. D1 gets its number
// from an evaluation without an object of its own, while D2, which makes one inside its call, is
// expected to stay at #N/A.
TEST_P(EngineWorkbook, FailingDefinitionsAmongEngineCellsComeToRest) {
    check(R"(C1 = READ("nothing")
             C2 = SETTING("plain", C1)
             # Each calculation of this one makes a new object, and loses it again.
             C3 = SETTING(SETTING("inner", 1), C1)
             C4 = EVALUATE(B1)
             expect C1:C4 = {#VALUE!; #VALUE!; #VALUE!; 111}

             D1 = SETTING("outer", EVALUATE(B1))
             D2 = SETTING("lost", EVALUATE(B1, SETTING("own", 1)))
             D3 = READ(D1)
             expect D2:D3 = {#N/A; 111})");
}

// C1 refers only to B1, so the calculator sees no circle when A1 takes its value from C1. The
// circle runs through the context, whose input B2 reads A1, and the engine has to stop it.
TEST_P(EngineWorkbook, AnInputComputedFromItsOwnContextIsHeldBackUntilAnEdit) {
    check(R"(C1 = EVALUATE(B1)
             calc
             A1 = C1
             expect C1 = #VALUE!
             A1 = 10
             expect C1 = 111)");

    // The lambda refers to this variable, so the loop changes A1's value without an edit.
    double ticks = 0;
    excel.define("TICKER", [&](auto) { return host::Value(ticks); });
    check("A1 = TICKER()\ncalc");
    // Eight changes without an edit go through, each giving 1 + 100 + ticks. The loop leaves ticks
    // at 9, and this ninth change is held back until the edit of Z9 lets it through as 101 + 9 =
    // 110.
    for (ticks = 1; ticks <= 8; ++ticks)
        check(formatted("calc full\nexpect C1 = {}", 101 + ticks));
    check(R"(calc full
             expect C1 fails "row: 1, column: 1 }: Market inputs changed repeatedly without an edit; a price-derived"
             Z9 = 0
             expect C1 = 110)");
}

TEST_P(EngineWorkbook, SupersededObjectsGoAndThoseInUseStay) {
    check(R"(C1 = BUILD("t", B1, 2)
             C2 = BASKET("b", C1)
             C3 = READ(C2)
             D1 = VJ.OBJECT.TYPE(C1)
             expect D1 = "Note")");
    // Kept as text so that this handle can be tried again after its object has been replaced.
    const std::string first = host::literal_text(excel.value("C1"));
    for (int quote = 1; quote <= 5; ++quote)
        check(formatted("A1 = {0}\nexpect C3 = 2 * (101 + {0})", quote));
    // Five new markets have passed through; superseded definitions that stayed would raise this
    // number.
    EXPECT_EQ(metrics()["definitions"], 5);
    check(formatted("D2 = VJ.OBJECT.TYPE({})\nexpect D2 = #VALUE!", first));

    const auto objects = engine_objects_of_workbook(MainThread::get().engine, 1);
    // Of all the notes built for the five quotes only the latest is left, and it must be the one
    // that C1 shows.
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(host::Value(objects[0].handle), excel.value("C1"));
    EXPECT_EQ(objects[0].name, formatted("result.{}", objects[0].revision));
    EXPECT_EQ(host::Value(objects[0].dependencies.at(0)), excel.value("B1"));
    // Columns count from one here, so 3 is column C.
    EXPECT_EQ(objects[0].locations.at(0).column, 3);
    EXPECT_TRUE(objects[0].current_inputs);

    // Its cache entry went with it, or the same call would be answered with a handle of nothing.
    check(R"(clear C1:C3 D1:D2
             calc
             E1 = READ(BUILD("t", B1, 2))
             expect E1 = 212)");
}

// Removing B2's input takes its 10 out of the market, which leaves 101. The second removal finds
// nothing, and C2's handle is an engine result, which this function does not remove. Once the
// context is gone too, C1 must fail and not keep its last number.
TEST_P(EngineWorkbook, RemovingAnObjectReachesTheCellsThatUseIt) {
    check(R"(C1 = EVALUATE(B1)
             C2 = BUILD("t", B1, 2)
             expect C1 = 111
             remember input = B2
             remember context = B1
             D1 = VJ.OBJECT.REMOVE(@input)
             D2 = VJ.OBJECT.REMOVE(@input)
             D3 = VJ.OBJECT.REMOVE(C2)
             expect D1:D3 = {TRUE; FALSE; FALSE}
             expect C1 = 101
             D4 = VJ.OBJECT.REMOVE(@context)
             expect C1 fails "definition is unavailable or its source cell failed: VJObject:Note:w1~c:1")");
}

// Second holds one definition, its setting, and the fixture three, so COUNT(1) gives 4; the note
// that BUILD makes is left out. Changing A1 replaces the object of B1, which makes the remembered
// handle stale. An error passed to TYPE comes back as it is.
TEST_P(EngineWorkbook, ObjectsAreCountedTypedAndRemovedByHandle) {
    check(R"(C1 = BUILD("not counted", B1, 2)
             book Second
             A1 = 1
             B1 = SETTING("s", A1)
             remember stale = B1
             A1 = 2
             C1 = VJ.OBJECT.COUNT()
             C2 = VJ.OBJECT.COUNT(1)
             C3 = VJ.OBJECT.TYPE(B1)
             C4 = VJ.OBJECT.TYPE(@stale)
             C5 = VJ.OBJECT.REMOVE(@stale)
             C6 = VJ.OBJECT.REMOVE("text")
             C7 = VJ.OBJECT.TYPE(#DIV/0!)
             C8 = VJ.OBJECT.COUNT("all")
             expect C1:C8 = {1; 4; "Note"; #VALUE!; #N/A; #N/A; #DIV/0!; #VALUE!}
             expect C5 fails "stale object handle"
             expect C6 fails "invalid object handle 'text'"
             expect C8 fails "all_workbooks must be TRUE or FALSE")");
}

// With a single worker, C2 can only get its number if that worker goes on after the fault.
TEST_P(EngineWorkbook, AFaultOnAWorkerFailsOnlyItsOwnCell) {
    check(R"(C1 = FAULT()
             C2 = EVALUATE(B1)
             C3 = EXHAUST()
             expect C1 fails "native worker panicked"
             expect C3 fails "out of memory; previous cell state was released"
             expect C2 = 111)");
}

// Row n gives n + 1000, so the three cells sum to 1001 + 1129 + 1300 = 3430. Each RANGE is one
// subscription, and the two rows of G1 repeat calls of F1, which keeps the submissions at 300. An
// input that fails for one row fails the whole batch at F1, with the row named.
TEST_P(EngineWorkbook, PairedContextsAreEvaluatedRowByRow) {
    for (int row = 1; row <= 300; ++row)
        check(formatted("D{0} = CONTEXT(\"c{0}\", {0})\nE{0} = SETTING(\"s{0}\", 1000)", row));
    check(R"(F1 = RANGE(D1:D300, E1:E300)
             G1 = RANGE(D1:D2, E1:E2, "", , , TRUE)
             expect G1# = {1001, 1002}
             expect F1 + F129 + F300 = 3430
             request metrics
             expect @reply.submitted = 300
             expect @reply.subscriptions = 2

             B4 = ADD(D300, 5)
             expect F300 = 1305
             B4 = ADD(D2, "text")
             expect F1 fails "Valuation row 2: context input at"
             clear B4
             expect F2 = 1002)");

    // The third case has a blank D301 and also a bad request name, which shows that the handles
    // are checked first. The last one is a valid call and is refused only when its results turn
    // out to be tables.
    const std::pair<std::string_view, std::string_view> refusals[] = {
        {"D1:D3, E1:E2", "context must be one handle or an array aligned with instruments"},
        {"D1:D2, E1", "context must be one handle or an array aligned with instruments"},
        {"D300:D301, E1:E2, 1", "paired contexts and instruments must be nonblank handle arrays"},
        {"D1:D2, E1:E2, 1", "request_name must be text"},
        {R"(D1:D2, E1:E2, "Nonsense")", "unknown request"},
        {R"(D1:D2, E1:E2, "Cashflows", , , "yes")", "a batch requires a scalar request"},
        {R"(D1:D2, E1:E2, , , , "yes")", "transpose must be TRUE or FALSE"},
        {R"(D1:D2, E1:E2, "Table")", "Valuation row 1: a batch requires numeric scalar results"},
    };
    // F1 goes first, so that G1 holds the only batch while the refusals are tried.
    check("clear F1");
    for (const auto& [arguments, message] : refusals)
        check(formatted("G1 = RANGE({})\nexpect G1 fails \"{}\"", arguments, message));
    // The edit changes a market that no cell evaluates any more. A job left over from a refused
    // call would count as pending here.
    check("clear G1\nB4 = ADD(B1, 1)\ncalc start");
    EXPECT_EQ(pulse()["pending"], 0);
}

// A take with a row count of 0 still returns the first row and the full total of 2, while one
// without arguments returns both. The revision rises as the market moves to 121. The second job
// names C1's object itself, 2 * 121 = 242, and so cannot follow when A1 changes again. Cancelling
// and closing leave the same error.
TEST_P(EngineWorkbook, TheCompanionsOwnJobsAreKeptUpToDateUntilCancelled) {
    check(R"(C1 = BUILD("t", B1, 2)
             C2 = SETTING("s", 5)
             request submit(view = "evaluate", context = B1, handle = C2, request = "Table")
             request take(first_row = 0, row_count = 0)
             expect @reply.result.rows = "[[""111""]]"
             expect @reply.total_rows = 2
             expect @reply.revision = 1
             A1 = 20
             request take
             expect @reply.result.rows = "[[""121""],[""5""]]"
             expect @reply.pending = FALSE
             expect @reply.revision = 2
             request cancel
             request take
             expect @reply.error = "job was canceled or workbook closed"

             request submit(view = "evaluate", handle = C1, side = "Pay")
             request take
             expect @reply.result.rows.0.0 = "242"
             expect @reply.result.rows.0.1 contains """side"":""Pay"""
             A1 = 30
             request take
             expect @reply.error starts "Stored result inputs changed"
             close
             request take
             expect @reply.error = "job was canceled or workbook closed")");
}

}  // namespace
}  // namespace dravik::addin
