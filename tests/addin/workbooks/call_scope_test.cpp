/*
 * Runs formulas in a simulated Excel to check what a scope does around a worksheet call: which
 * workbook's registry it picks, what it keeps of the stored objects, and what the observer hears.
 * The fixture registers the note functions, the tests enter formulas in B5, and the teardown
 * checks that no call is left open and nothing lent by Excel is outstanding.
 */
#include "addin/workbooks/call_scope.hpp"

#include <string>

#include <gtest/gtest.h>

#include "tests/addin/registry/sample_objects.hpp"
#include "tests/addin/workbooks/note_functions.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

// Writes what it hears into one string, so a single comparison checks both the number and the
// order of the events.
struct Engine : WorksheetObserver {
    bool sweeps_registries() const override { return attached; }
    void on_evaluation_begun(const CellId& cell) override { heard += formatted("[row {}]", cell.row); }
    void on_call_ended() override { heard += "."; }

    bool attached = false;
    std::string heard;
};

class Scope : public testing::Test {
protected:
    Scope() { define_note_functions(excel, workbooks); }

    void TearDown() override {
        EXPECT_FALSE(workbooks.in_call());
        EXPECT_EQ(excel.callbacks().lent_count(), 0U);
        EXPECT_EQ(host::take_violations(), std::vector<std::string>{});
    }

    std::string shown(std::string_view formula) {
        must(excel.enter("B5", formula));
        must(excel.calculate());
        return host::shown_text(excel.value("B5"));
    }

    host::Excel excel;
    Engine engine;
    Workbooks workbooks{engine};
};

TEST_F(Scope, GivesEachWorkbookItsOwnRegistry) {
    EXPECT_EQ(shown(R"(VJ.NOTE("a", 1))"), "VJObject:Note:w1~a:1");
    must(excel.activate_workbook("Ann's.xlsx"));
    EXPECT_EQ(shown(R"(VJ.NOTE("a", 1))"), "VJObject:Note:w2~a:1");
    EXPECT_EQ(workbooks.table().find("ann's.XLSX")->sheets.at(excel.sheet().id).name, "Sheet1");
    EXPECT_EQ(shown(R"(VJ.READ("VJObject:Note:w1~a:1"))"), "#VALUE!");
}

TEST_F(Scope, ChangesNothingForACallerThatIsNotACell) {
    EXPECT_EQ(host::first_value(must(excel.evaluate("VJ.INPUT(1)"))), host::Value("no caller"));
    // Only the request for the sheet's name fails here, so B5 does call but its workbook cannot be
    // told, and the answer is the same as without a cell.
    excel.callbacks().intercept = [](int function, auto) {
        return function == xlSheetNm ? std::optional(xlretFailed) : std::nullopt;
    };
    EXPECT_EQ(shown("VJ.INPUT(1)"), "no caller");
    EXPECT_TRUE(workbooks.table().entries().empty());
    EXPECT_EQ(engine.heard, "");
}

TEST_F(Scope, KeepsTheObjectsOfAllOfACellsCallsOnlyWhenTheyWillBeSwept) {
    constexpr std::string_view two_inputs = "VJ.READ(VJ.INPUT(1)) + VJ.READ(VJ.INPUT(2))";
    EXPECT_EQ(shown(two_inputs), "3");
    // With no sweep to come, one object is left of the two inputs, though the sum 1 + 2 shows that
    // each was readable in its turn.
    EXPECT_EQ(workbooks.registries().object_count(), 1U);

    engine.attached = true;
    EXPECT_EQ(shown(two_inputs), "3");
    EXPECT_FALSE(workbooks.registries().sweep());
    EXPECT_EQ(workbooks.registries().object_count(), 2U);
    // B5 is row 4 counted from zero. The text covers both evaluations, the one before attaching
    // too, with a dot for each of the two VJ.INPUT and two VJ.READ calls.
    EXPECT_EQ(engine.heard, "[row 4]....[row 4]....");

    shown("VJ.INPUT(1)");
    EXPECT_TRUE(workbooks.registries().sweep());
    EXPECT_EQ(workbooks.registries().object_count(), 1U);
}

TEST_F(Scope, ActsForTheOuterCallAndFailsWhenAbandoned) {
    excel.define("VJ.OUTER", [&](auto) {
        // Exit is never called on this scope, so it ends as a failed call and takes along the
        // object stored by the inner one: the count is 1 while it runs and 0 afterwards.
        const CallScope outer(workbooks, {"vj_outer", "VJ.OUTER"});
        {
            CallScope inner(workbooks, {"vj_inner", "VJ.INNER"});
            must(inner.registry()->store("a", Note{}, {}));
            inner.exit(true);
        }
        EXPECT_EQ(workbooks.registries().object_count(), 1U);
        return host::Value(outer.registry()->current_call()->function);
    });
    EXPECT_EQ(shown("VJ.OUTER()"), "vj_outer");
    EXPECT_EQ(workbooks.registries().object_count(), 0U);
    EXPECT_EQ(engine.heard, "[row 4].");
}

}  // namespace
}  // namespace dravik::addin
