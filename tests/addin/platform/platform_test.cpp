/*
 * Checks the wrappers over Excel's automation objects, a timer window, an auto-reset event and two
 * process calls, mostly against a simulated Excel. The automation tests construct a host::Excel
 * first, since the application is found only while one lives, then walk from the application to a
 * workbook, a sheet and its cells, with must unwrapping the results on the way. Some keep their
 * references in an inner scope, so that the reference count can be checked at zero while the host
 * still exists.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "addin/platform/auto_reset_event.hpp"
#include "addin/platform/automation_object.hpp"
#include "addin/platform/process.hpp"
#include "addin/platform/timer_window.hpp"
#include "companion/engine_event.hpp"
#include "host/excel.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using namespace std::chrono_literals;
using automation::Event;
using automation::Status;

// Looks the application up afresh at each call, so a host::Excel must be alive. Item counts from
// one, so 1 is the first workbook.
AutomationObject first_workbook() {
    return must(must(find_excel_application().value().get_object("Workbooks")).get_object("Item", {1}));
}

// A failure to read Count comes back in the result, while Areas itself goes through must.
PlatformResult<std::int32_t> count_areas(const AutomationObject& range) {
    return must(range.get_object("Areas")).get_int("Count");
}

TEST(Automation, CarriesValuesBothWaysAndReleasesEveryReference) {
    EXPECT_FALSE(find_excel_application());
    host::Excel excel;
    // The last letter of the name lies outside the basic plane and takes two units in UTF-16, so a
    // conversion that handled single units would damage it.
    must(excel.save_as("Zürich 𝒜.xlsx"));
    must(excel.enter("C2", "1 + 2"));
    must(excel.enter("C3", "5"));
    {
        const AutomationObject workbook = first_workbook();
        EXPECT_EQ(must(workbook.get_text("Name")), "Zürich 𝒜.xlsx");
        const AutomationObject sheet = must(must(workbook.get_object("Worksheets")).get_object("Item", {1}));
        // The workbook is reached by two routes, from the application and as the sheet's parent.
        // Comparing identities shows that both lead to one object.
        EXPECT_EQ(must(must(sheet.get_object("Parent")).identity()), must(workbook.identity()));
        // Item takes the row before the column, so 2, 3 is C2.
        const AutomationObject cell = must(must(sheet.get_object("Cells")).get_object("Item", {2, 3}));
        EXPECT_EQ(must(cell.get_text("Formula")), "=1 + 2");
        EXPECT_TRUE(must(cell.get_bool("HasFormula")));

        const AutomationObject used = must(sheet.get_object("UsedRange"));
        // The used range mixes a formula in C2 with a plain 5 in C3, so HasFormula is neither true
        // nor false, and to_bool turns that into nullopt.
        EXPECT_EQ(to_bool(must(used.get("HasFormula"))), std::nullopt);
        const auto find = [&](const char* text) {
            // The second argument is marked as omitted, not passed as an empty value, so Excel
            // applies its own default for it. A search without a match yields no object, which
            // from reports as TypeMismatch.
            return AutomationObject::from(must(used.call("Find", {text, automation::Omitted(), -4123, 2})));
        };
        EXPECT_EQ(must(must(find("5")).get_int("Row")), 3);
        EXPECT_EQ(find("6").error().status, Status::TypeMismatch);
    }
    // The wrappers above went out of scope at the closing brace, so a count above zero would mean
    // a leaked reference.
    EXPECT_EQ(excel.objects().reference_count(), 0U);
}

TEST(Automation, KnowsNoFormula2PropertyWithoutDynamicArrays) {
    host::Excel excel;
    excel.objects().state().has_dynamic_arrays = false;
    must(excel.enter("C2", "1 + 2"));
    {
        const AutomationObject sheet = must(must(first_workbook().get_object("Worksheets")).get_object("Item", {1}));
        const AutomationObject cell = must(must(sheet.get_object("Cells")).get_object("Item", {2, 3}));
        EXPECT_EQ(must(cell.get_text("FormulaLocal")), "=1 + 2");
        // The formula refers to no cell, so its A1 and R1C1 forms are the same text.
        EXPECT_EQ(must(cell.get_text("FormulaR1C1")), "=1 + 2");
        for (const char* property : {"Formula2", "Formula2Local", "Formula2R1C1", "Formula2R1C1Local"})
            EXPECT_EQ(cell.get_text(property).error().status, Status::UnknownName) << property;
    }
    EXPECT_EQ(excel.objects().reference_count(), 0U);
}

TEST(Automation, AFailureNamesItsMember) {
    host::Excel excel;
    const AutomationObject workbook = first_workbook();
    // Set after the workbook has been fetched, because this intercept fails whatever member is
    // asked for and the walk to the workbook would fail too.
    excel.objects().state().intercept = [](std::string_view) { return Status::Failed; };
    const std::string text = error_of(workbook.get("Name"));
    EXPECT_TRUE(text.starts_with("Name: ") && text.ends_with(" (0x80004005)")) << text;
}

TEST(Automation, ARangeOfSeveralAreasIsMarkedOrCalculatedAsTheCalculationModeSays) {
    host::Excel excel;
    std::string calls;
    // NOTE appends its first argument to calls, which thus records which cells were calculated and
    // in what order. D1 also takes A1 as an argument, which makes it depend on A1.
    excel.define("NOTE", [&](std::span<const host::Operand> arguments) {
        calls += host::shown_text(host::first_value(arguments[0]));
        return host::Value(1.0);
    });
    must(excel.enter({{"A1", "NOTE(\"a\")"},
                      {"A2", "NOTE(\"b\")"},
                      {"C5", "NOTE(\"c\")"},
                      {"D1", "NOTE(\"d\", A1)"},
                      {"E9", "NOTE(\"e\")"}}));
    // With another sheet active, the ranges below must resolve against the sheet they are asked
    // of, not the active one.
    must(excel.activate_sheet("Other"));
    must(excel.calculate());
    const AutomationObject application = find_excel_application().value();
    const AutomationObject sheet = must(must(first_workbook().get_object("Worksheets")).get_object("Item", {1}));
    const auto range = [&](std::string address) { return must(sheet.get_object("Range", {std::move(address)})); };
    const auto united = [&](std::vector<automation::Value> ranges) {
        return application.call_with("Union", ranges).and_then(AutomationObject::from);
    };
    // Reports the cells that the method caused to be calculated, then the number still waiting.
    // Clearing calls first keeps earlier calculations out of the answer.
    const auto marks = [&](const AutomationObject& cells, const char* method) {
        calls.clear();
        must(cells.call(method));
        return formatted("{} with {} dirty", calls, excel.workbooks().calculator.dirty_count());
    };

    const AutomationObject two = range("A1:A2,$C$5");
    EXPECT_EQ(must(count_areas(two)), 2);
    EXPECT_EQ(must(two.get_int("Count")), 3);
    const AutomationObject a1_c5 = must(united({range("A1").as_argument(), range("C5").as_argument()}));
    EXPECT_EQ(must(count_areas(a1_c5)), 2);
    EXPECT_EQ(must(application.get_int("Calculation")), -4105);
    // In automatic mode Dirty calculates at once: A1 gives a, its reader D1 gives d and C5 gives
    // c. A2 and E9 are untouched, so b and e do not appear.
    EXPECT_EQ(marks(a1_c5, "Dirty"), "adc with 0 dirty");
    EXPECT_EQ(marks(range("A2"), "Calculate"), "b with 0 dirty");
    EXPECT_EQ(excel.calculations_at_once(), 2U);

    // In manual mode a range's Calculate calculates its own cells, and what reads them waits.
    excel.set_calculation(host::Calculation::Manual);
    EXPECT_EQ(must(application.get_int("Calculation")), -4135);
    // In manual mode nothing runs yet. The three dirty cells are A1, C5 and D1, which reads A1.
    EXPECT_EQ(marks(a1_c5, "Dirty"), " with 3 dirty");
    // A2 was not dirty but is calculated because it was asked for. Of the three dirty cells A1 is
    // done, leaving D1 and C5.
    EXPECT_EQ(marks(range("A1:A2"), "Calculate"), "ab with 2 dirty");
    calls.clear();
    excel.set_calculation(host::Calculation::Semiautomatic);
    // Leaving manual mode calculates the two cells that waited.
    EXPECT_EQ(calls, "dc");

    // The address has 128 + 1 + 127 = 256 characters, one more than the 255 that Excel's Range
    // accepts.
    EXPECT_EQ(sheet.get_object("Range", {std::string(128, 'A') + ',' + std::string(127, 'A')}).error().status,
              Status::Failed);
    for (const std::string address : {"A1:", "A1,,B2", "Sheet1!A1", ""})
        EXPECT_FALSE(sheet.get_object("Range", {address})) << address;
    const AutomationObject other =
        must(must(must(first_workbook().get_object("Worksheets")).get_object("Item", {2})).get_object("UsedRange"));
    EXPECT_FALSE(united({range("A1").as_argument()}));
    // Union needs at least two arguments, all of them ranges on one sheet. These three calls break
    // one of those conditions each.
    EXPECT_FALSE(united({range("A1").as_argument(), other.as_argument()}));
    EXPECT_FALSE(united({range("A1").as_argument(), 1}));
    EXPECT_EQ(excel.calculations_at_once(), 4U);
}

TEST(Automation, EventsArriveInOrderWhileConnectedAndCannotUnwind) {
    host::Excel excel;
    std::string changed;
    auto connection = must(find_excel_application()->advise([&](Event event, std::span<const automation::Value> given) {
        ASSERT_EQ(event, Event::SheetChange);
        changed += formatted("{} row {}", must(must(AutomationObject::from(given[0])).get_text("Name")),
                             must(must(AutomationObject::from(given[1])).get_int("Row")));
        // Thrown after the change is recorded. The edit that raised the event must still succeed,
        // so the exception has to stop before it reaches the host.
        throw std::runtime_error("from the handler");
    }));
    must(excel.enter("A7", "1"));
    // Resetting the connection ends delivery, so the edit of A8 leaves no trace in changed.
    connection.reset();
    must(excel.enter("A8", "1"));
    EXPECT_EQ(changed, "Sheet1 row 7");
    EXPECT_EQ(excel.objects().reference_count(), 0U);
}

TEST(TimerWindow, TicksWhileItLivesAndHoldsItsClass) {
    host::Excel excel;
    int ticks = 0;
    const auto create = [&] {
        // The callback counts before it throws, so a tick is recorded even though its exception
        // must not escape.
        return TimerWindow::create("Dravik.ObjectLifetime", 1s,
                                   [&] { throw std::runtime_error(formatted("{}", ++ticks)); });
    };
    // A second window cannot be made while the first holds the class. The second pass succeeds
    // because the first pass's window gave the class up when it was destroyed.
    for (const int expected : {1, 2}) {
        const auto window = must(create());
        EXPECT_EQ(error_of(create()), "could not register the workbook lifecycle window");
        excel.tick();
        EXPECT_EQ(ticks, expected);
    }
    EXPECT_FALSE(excel.desktop().has_timer());
}

TEST(AutoResetEvent, OneWaitConsumesEverySignal) {
    static const AutoResetEvent event = AutoResetEvent::create().value();
    EXPECT_FALSE(companion::wait_for_engine(event.handle(), 0ms));
    event.signal();
    // Two signals before a wait leave the event set just once, so the first wait succeeds and the
    // second finds nothing. Waits of 0ms test the state without blocking.
    event.signal();
    EXPECT_TRUE(companion::wait_for_engine(event.handle(), 0ms));
    EXPECT_FALSE(companion::wait_for_engine(event.handle(), 0ms));
}

TEST(Process, ShowsAnErrorBoxAndReadsTheEnvironment) {
    host::Excel excel;
    show_error_box("Caption", "First.\n\nSecond.");
    ASSERT_EQ(excel.desktop().error_boxes.size(), 1U);
    EXPECT_EQ(excel.desktop().error_boxes[0].caption, "Caption");
    EXPECT_EQ(excel.desktop().error_boxes[0].text, "First.\n\nSecond.");

    // An absent PATH becomes empty text here, so one comparison catches both a missing and an
    // empty variable.
    EXPECT_NE(environment_variable("PATH").value_or(""), "");
    EXPECT_EQ(environment_variable("DRAVIK_NO_SUCH_VARIABLE"), std::nullopt);
}

}  // namespace
}  // namespace dravik::addin
