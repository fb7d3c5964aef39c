/*
 * Runs small worksheet functions through the procedure frame in a simulated Excel, and checks the
 * answers, stored objects and diagnostics that they leave. The fixture defines a host function
 * NOTE that forwards to the function under test, so the call happens while cell A1 is being
 * calculated. The other half of the tests calls the browser's C functions, which take UTF-16 units
 * and return text that the caller must free. These are asked on the main thread, on another
 * thread, from inside a worksheet call and after unloading.
 */
#include <future>
#include <new>

#include <gtest/gtest.h>

#include "addin/lifecycle/main_thread.hpp"
#include "api/dravik.h"
#include "dravik/core/fault.hpp"
#include "host/excel.hpp"
#include "tests/addin/exports/procedure_calls.hpp"
#include "tests/addin/registry/sample_objects.hpp"
#include "tests/addin/xl/values.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

/// Stores an object, and then ends as it is told to.
Answer store_note(const Call& call) {
    // Stored before the ending is looked at, so that each ending that fails in this body has a new
    // object for the frame to release.
    DRAVIK_TRY(const std::string handle, call.registry().store("note", Note{}, fingerprint_inputs()));
    const auto ending = call.optional_text("ending");
    ensure(ending != "fault", "the test asked for a fault");
    if (ending == "no memory") throw std::bad_alloc();
    if (ending == "refuse") return refuse("told to");
    return handle;
}

// Its only parameter is optional, so a call without arguments succeeds and answers with the
// handle.
constexpr WorksheetFunction note{.name = "NOTE",
                                 .internal_name = "note",
                                 .route = Route::Definition,
                                 .body = store_note,
                                 .parameters = {{"ending", Takes::OptionalText}}};

constexpr WorksheetFunction outer{
    .name = "NOTE", .internal_name = "outer", .route = Route::Definition, .body = [](const Call&) -> Answer {
        // A second pass through the frame while the first is still running. The inner function's
        // handle becomes the outer one's answer.
        return call_through_frame(note, {});
    }};

std::string snapshot_of(std::u16string_view workbook) {
    const std::vector<std::uint16_t> units(workbook.begin(), workbook.end());
    char* reply = vj_browser_snapshot(units.data(), units.size());
    // The reply is copied before it is freed. The same holds for the two helpers below.
    std::string text = reply;
    vj_browser_free(reply);
    return text;
}

std::string query_of(std::u16string_view text) {
    const std::vector<std::uint16_t> units(text.begin(), text.end());
    // An empty text is passed as a null pointer with length 0, so the query must look at the
    // length before it reads.
    char* reply = vj_browser_query(units.empty() ? nullptr : units.data(), units.size());
    std::string answer = reply;
    vj_browser_free(reply);
    return answer;
}

std::string reset_reply() {
    char* reply = vj_browser_reset();
    std::string answer = reply;
    vj_browser_free(reply);
    return answer;
}

// The doubled braces are escapes of the formatter and come out single. The error is inserted as it
// is, so it must hold nothing that JSON would escape.
std::string view_refusal(std::string_view error) {
    return formatted(R"({{"title":"","message":"","curves":[],"columns":[],"rows":[],"parameters":[],"error":"{}"}})",
                     error);
}

/// Resets from inside a worksheet call.
constexpr WorksheetFunction reset_inside{
    .name = "NOTE", .internal_name = "reset_inside", .route = Route::Definition, .body = [](const Call&) -> Answer {
        // The reply goes out as the cell's text, which lets a test read what the browser function
        // said during the call.
        return reset_reply();
    }};

/// Asks the browser from inside a worksheet call.
constexpr WorksheetFunction query_inside{
    .name = "NOTE", .internal_name = "query_inside", .route = Route::Definition, .body = [](const Call&) -> Answer {
        return query_of(u"{\"workbook\":\"Book1\",\"view\":\"curves\"}");
    }};

// The shape of a refused snapshot: the workbook stays empty even where the request named one.
std::string refusal(std::string_view error) {
    return formatted(R"({{"workbook":"","objects":[],"error":"{}"}})", error);
}

class ProcedureFrame : public testing::Test {
protected:
    ProcedureFrame() { must(excel.load(host::Library::this_program(), false)); }

    ~ProcedureFrame() override {
        excel.unload();
        EXPECT_EQ(host::take_violations(), std::vector<std::string>{});
    }

    /// What the function answers when Excel calculates the cell A1.
    EngineValue calculate(const WorksheetFunction& function, const std::vector<EngineValue>& arguments) {
        // Filled in by the lambda during calculate, which is why it is captured by reference. The
        // cell itself gets 0, so the answer is seen only here. Each use defines NOTE anew and
        // enters A1 again, so successive calls in a test act for the same cell.
        EngineValue answer;
        excel.define("NOTE", [&](auto) {
            answer = call_through_frame(function, arguments);
            return host::Value(0.0);
        });
        must(excel.enter("A1", "NOTE()"));
        must(excel.calculate());
        // However the function ended, the frame must have closed its call.
        EXPECT_FALSE(workbooks().in_call());
        return answer;
    }

    // Needs the loaded add-in: the main-thread state is null after an unload, so the tests ask for
    // no object count or diagnostic from then on.
    static Workbooks& workbooks() { return MainThread::current()->workbooks; }
    static std::size_t object_count() { return workbooks().registries().object_count(); }

    static std::string diagnostic() {
        // Gives the first message alone, or an empty text when the workbook has none.
        const auto diagnostics = workbooks().registries().workbook(1).cells().diagnostics();
        return diagnostics.empty() ? "" : diagnostics.front().message;
    }

    host::Excel excel;
};

TEST_F(ProcedureFrame, AFailureLeavesADiagnosticAndNoObjectUntilTheCellSucceeds) {
    // Each row holds the argument, the answer that the cell shows and the diagnostic that it
    // leaves.
    const std::tuple<EngineValue, EngineValue, std::string> failures[] = {
        {"refuse", value_error, "told to"},
        {"fault", value_error, "native evaluation panicked; previous cell state was released"},
        {"no memory", value_error, "out of memory; previous cell state was released"},
        {not_available, not_available, "The input contains an Excel error or has the wrong type."},
    };
    // Every round starts with a success, which clears the message of the round before and puts one
    // object in the cell. A count of 0 after the failure therefore means that both this earlier
    // object and the one just stored are gone.
    for (const auto& [ending, shown, message] : failures) {
        EXPECT_TRUE(calculate(note, {}).to_text().starts_with("VJObject:Note:w1~note:"));
        EXPECT_EQ(object_count(), 1u);
        EXPECT_EQ(diagnostic(), "");

        EXPECT_EQ(calculate(note, {ending}), shown);
        EXPECT_EQ(object_count(), 0u);
        EXPECT_EQ(diagnostic(), message);
    }
}

TEST_F(ProcedureFrame, ACallInsideAnotherActsForTheOuterCell) {
    EXPECT_EQ(calculate(outer, {}), "VJObject:Note:w1~note:1");
    // One object in all: the inner call stored it for the cell that the outer call was made from.
    EXPECT_EQ(object_count(), 1u);
}

TEST_F(ProcedureFrame, AnEngineCallAsksForTheCompanion) {
    // A copy of note that differs only in its route, so the refusal comes from the route and not
    // from the body.
    WorksheetFunction on_a_worker = note;
    on_a_worker.route = Route::Engine;
    EXPECT_EQ(calculate(on_a_worker, {}), value_error);
    EXPECT_EQ(diagnostic(),
              "Load the matching Dravik.Ribbon64.xll companion for background pricing (RTD bridge unavailable).");
}

TEST_F(ProcedureFrame, ACallWithoutACellIsAnsweredWithTextAndChangesNothing) {
    const std::string refused = "call this function from a worksheet cell so its objects have a workbook owner";
    EXPECT_EQ(host::first_value(must(excel.evaluate("VJ.FUNCTIONS()"))), host::Value(refused));
    EXPECT_EQ(std::async(std::launch::async, [] { return call_through_frame(note, {}); }).get(), refused);
    // The calling cell is found with both of these callbacks, and a failure of either must be
    // answered like a call without a cell.
    for (const int failing : {xlfCaller, xlSheetNm}) {
        excel.callbacks().intercept = [=](int function, auto) {
            return function == failing ? std::optional(xlretFailed) : std::nullopt;
        };
        EXPECT_EQ(calculate(note, {}), refused);
    }
    // None of the refused calls may have made an entry for a workbook.
    EXPECT_TRUE(workbooks().table().entries().empty());
}

TEST_F(ProcedureFrame, TheBrowserSnapshotHasTheDiagnosticsInTheOrderOfTheCells) {
    // Without diagnostics the reply has no such key at all, rather than an empty list.
    EXPECT_EQ(snapshot_of(u"Book1"), R"({"workbook":"Book1","objects":[],"error":""})");
    must(excel.enter("B3", R"(VJ.FUNCTIONS("yes"))"));
    must(excel.enter("C1", R"(VJ.FUNCTIONS.DETAILS(, "yes"))"));
    must(excel.calculate());
    // The name matches without regard to case and is returned as it was asked for. C1 was entered
    // after B3 but comes first, since row 1 goes before row 3.
    EXPECT_EQ(snapshot_of(u"BOOK1"),
              formatted(R"({{"workbook":"BOOK1","objects":[],"error":"","diagnostics":[)"
                        R"({{"sheet_id":{0},"sheet":"Sheet1","row":1,"column":3,"message":"headers {1}"}},)"
                        R"({{"sheet_id":{0},"sheet":"Sheet1","row":3,"column":2,"message":"transpose {1}"}}]}})",
                        excel.sheet().id, "must be TRUE or FALSE"));
}

TEST_F(ProcedureFrame, TheBrowserSnapshotRefusesBadNamesOtherThreadsAndAClosedAddIn) {
    EXPECT_EQ(snapshot_of(u""), refusal("Select an open workbook."));
    // 32,767 units are the most that a name may have: one more is refused, and the longest allowed
    // gets an ordinary empty answer.
    EXPECT_EQ(snapshot_of(std::u16string(32'768, u'x')), refusal("Select an open workbook."));
    EXPECT_TRUE(snapshot_of(std::u16string(32'767, u'x')).ends_with(R"("error":""})"));
    // Half of a surrogate pair, which cannot be turned into UTF-8.
    EXPECT_EQ(snapshot_of(u"\xD800"), refusal("Invalid workbook name."));

    const auto elsewhere = refusal("Open the native Dravik add-in and inspect objects on Excel's main thread.");
    EXPECT_EQ(std::async(std::launch::async, snapshot_of, u"Book1").get(), elsewhere);
    excel.unload();
    EXPECT_EQ(snapshot_of(u"Book1"), elsewhere);
}

TEST_F(ProcedureFrame, TheBrowserQueryChecksItsTextAndItsWorkbookBeforeAnyView) {
    // Not JSON, so that only a text that is read at all says so.
    const std::u16string long_query = u"{\"handle\":\"" + std::u16string(65'536, u'x');
    // The text of 65,537 units is one too long and is refused unread. The one of 65,536 further
    // down reaches the parser, whose complaint follows the colon. A workbook that is not open gets
    // the same answer as an open one without objects.
    const std::pair<std::u16string, std::string> refusals[] = {
        {u"", "Invalid browser request."},
        {long_query.substr(0, 65'537), "Invalid browser request."},
        {u"\xDC00", "Invalid request encoding."},
        {u"{\"workbook\":\"Book9\"}", "The workbook has no live objects. Recalculate and refresh."},
        {u"{\"workbook\":\"Book1\"}", "The workbook has no live objects. Recalculate and refresh."},
    };
    for (const auto& [text, error] : refusals)
        EXPECT_EQ(query_of(text), view_refusal(error));
    EXPECT_NE(query_of(long_query.substr(0, 65'536)).find(R"("error":"Invalid browser request: )"), std::string::npos);
    EXPECT_NE(query_of(u"[1]").find(R"("error":"Invalid browser request: )"), std::string::npos);

    EXPECT_TRUE(calculate(note, {}).to_text().starts_with("VJObject:Note:"));
    // The curves view of an object without curves is empty but no error, whereas the nodes view
    // needs a curve to be selected.
    EXPECT_EQ(query_of(u"{\"workbook\":\"book1\",\"handle\":\"VJObject:Note:w1~note:1\",\"view\":\"curves\"}"),
              R"({"title":"","message":"","curves":[],"columns":[],"rows":[],"parameters":[],"error":""})");
    EXPECT_EQ(query_of(u"{\"workbook\":\"Book1\",\"handle\":\"VJObject:Note:w1~note:1\",\"view\":\"nodes\"}"),
              view_refusal("Select an available curve and refresh if its inputs have changed."));
    // Only note:1 was stored in this workbook, so a handle ending in 7 is stale.
    EXPECT_NE(query_of(u"{\"workbook\":\"Book1\",\"handle\":\"VJObject:Note:w1~note:7\"}")
                  .find("stale object handle 'VJObject:Note:w1~note:7'"),
              std::string::npos);

    EXPECT_EQ(calculate(query_inside, {}), view_refusal("Wait for worksheet calculation to finish, then retry."));

    const auto elsewhere = view_refusal("Run browser requests on Excel's main thread.");
    EXPECT_EQ(std::async(std::launch::async, query_of, u"{}").get(), elsewhere);
    excel.unload();
    EXPECT_EQ(query_of(u"{}"), elsewhere);
}

TEST_F(ProcedureFrame, TheRevisionAndTheResetAnswerOnlyOnTheMainThreadAndBetweenCalls) {
    EXPECT_EQ(vj_browser_api_version(), 4);
    vj_browser_free(nullptr);
    const std::uint64_t first = vj_browser_revision();
    // 0 is the answer on other threads and after unloading, so a live revision has to start at 1
    // or more.
    EXPECT_GE(first, 1u);
    EXPECT_EQ(vj_browser_revision(), first);
    EXPECT_EQ(std::async(std::launch::async, vj_browser_revision).get(), 0u);

    EXPECT_EQ(reset_reply(), R"({"released_objects":0,"error":""})");
    // The revision rises even though this reset released nothing.
    EXPECT_GT(vj_browser_revision(), first);
    EXPECT_TRUE(calculate(note, {}).to_text().starts_with("VJObject:Note:"));
    EXPECT_EQ(calculate(reset_inside, {}),
              R"({"released_objects":0,"error":"Wait for worksheet calculation to finish before resetting memory."})");
    // The refused reset released nothing. The object went because A1 was calculated again with a
    // function that stores none.
    EXPECT_EQ(object_count(), 0u);
    EXPECT_TRUE(calculate(note, {}).to_text().starts_with("VJObject:Note:"));
    EXPECT_EQ(reset_reply(), R"({"released_objects":1,"error":""})");
    EXPECT_EQ(object_count(), 0u);
    EXPECT_TRUE(workbooks().table().entries().empty());

    EXPECT_EQ(std::async(std::launch::async, reset_reply).get(),
              R"({"released_objects":0,"error":"Reset memory on Excel's main thread."})");
    excel.unload();
    EXPECT_EQ(vj_browser_revision(), 0u);
}

TEST(Native, FailsWithATextOfItsOwnWhereTheCellHasNoMessage) {
    RegistryObserver nobody;
    ObjectRegistry registries(nobody);
    // Run without a frame or a cell, the wrong input gives this fixed text and not the longer
    // message that a cell's diagnostic gets.
    EXPECT_EQ(note.run_native(std::vector{not_available}, registries.workbook(1)).error(), "invalid engine inputs");
}

}  // namespace
}  // namespace dravik::addin
