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
    DRAVIK_TRY(const std::string handle, call.registry().store("note", Note{}, fingerprint_inputs()));
    const auto ending = call.optional_text("ending");
    ensure(ending != "fault", "the test asked for a fault");
    if (ending == "no memory") throw std::bad_alloc();
    if (ending == "refuse") return refuse("told to");
    return handle;
}

constexpr WorksheetFunction note{.name = "NOTE",
                                 .internal_name = "note",
                                 .route = Route::Definition,
                                 .body = store_note,
                                 .parameters = {{"ending", Takes::OptionalText}}};

constexpr WorksheetFunction outer{
    .name = "NOTE", .internal_name = "outer", .route = Route::Definition, .body = [](const Call&) -> Answer {
        return call_through_frame(note, {});
    }};

std::string snapshot_of(std::u16string_view workbook) {
    const std::vector<std::uint16_t> units(workbook.begin(), workbook.end());
    char* reply = vj_browser_snapshot(units.data(), units.size());
    std::string text = reply;
    vj_browser_free(reply);
    return text;
}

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
        EngineValue answer;
        excel.define("NOTE", [&](auto) {
            answer = call_through_frame(function, arguments);
            return host::Value(0.0);
        });
        must(excel.enter("A1", "NOTE()"));
        must(excel.calculate());
        EXPECT_FALSE(workbooks().in_call());
        return answer;
    }

    static Workbooks& workbooks() { return MainThread::current()->workbooks; }
    static std::size_t object_count() { return workbooks().registries().object_count(); }

    static std::string diagnostic() {
        const auto diagnostics = workbooks().registries().workbook(1).diagnostics();
        return diagnostics.empty() ? "" : diagnostics.front().message;
    }

    host::Excel excel;
};

TEST_F(ProcedureFrame, AFailureLeavesADiagnosticAndNoObjectUntilTheCellSucceeds) {
    const std::tuple<EngineValue, EngineValue, std::string> failures[] = {
        {"refuse", value_error, "told to"},
        {"fault", value_error, "native evaluation panicked; previous cell state was released"},
        {"no memory", value_error, "out of memory; previous cell state was released"},
        {not_available, not_available, "The input contains an Excel error or has the wrong type."},
    };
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
    EXPECT_EQ(object_count(), 1u);
}

TEST_F(ProcedureFrame, AnEngineCallAsksForTheCompanion) {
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
    for (const int failing : {xlfCaller, xlSheetNm}) {
        excel.callbacks().intercept = [=](int function, auto) {
            return function == failing ? std::optional(xlretFailed) : std::nullopt;
        };
        EXPECT_EQ(calculate(note, {}), refused);
    }
    EXPECT_TRUE(workbooks().table().entries().empty());
}

TEST_F(ProcedureFrame, TheBrowserSnapshotHasTheDiagnosticsInTheOrderOfTheCells) {
    EXPECT_EQ(snapshot_of(u"Book1"), R"({"workbook":"Book1","objects":[],"error":""})");
    must(excel.enter("B3", R"(VJ.FUNCTIONS("yes"))"));
    must(excel.enter("C1", R"(VJ.FUNCTIONS.DETAILS(, "yes"))"));
    must(excel.calculate());
    EXPECT_EQ(snapshot_of(u"BOOK1"),
              formatted(R"({{"workbook":"BOOK1","objects":[],"error":"","diagnostics":[)"
                        R"({{"sheet_id":{0},"sheet":"Sheet1","row":1,"column":3,"message":"headers {1}"}},)"
                        R"({{"sheet_id":{0},"sheet":"Sheet1","row":3,"column":2,"message":"transpose {1}"}}]}})",
                        excel.sheet().id, "must be TRUE or FALSE"));
}

TEST_F(ProcedureFrame, TheBrowserSnapshotRefusesBadNamesOtherThreadsAndAClosedAddIn) {
    EXPECT_EQ(snapshot_of(u""), refusal("Select an open workbook."));
    EXPECT_EQ(snapshot_of(std::u16string(32'768, u'x')), refusal("Select an open workbook."));
    EXPECT_TRUE(snapshot_of(std::u16string(32'767, u'x')).ends_with(R"("error":""})"));
    EXPECT_EQ(snapshot_of(u"\xD800"), refusal("Invalid workbook name."));

    const auto elsewhere = refusal("Open the native Dravik add-in and inspect objects on Excel's main thread.");
    EXPECT_EQ(std::async(std::launch::async, snapshot_of, u"Book1").get(), elsewhere);
    excel.unload();
    EXPECT_EQ(snapshot_of(u"Book1"), elsewhere);
}

TEST(Native, FailsWithATextOfItsOwnWhereTheCellHasNoMessage) {
    RegistryObserver nobody;
    ObjectRegistry registries(nobody);
    EXPECT_EQ(note.run_native(std::vector{not_available}, registries.workbook(1)).error(), "invalid engine inputs");
}

}  // namespace
}  // namespace dravik::addin
