/*
 * Opens and closes the add-in in a simulated Excel and checks what Excel is left with. The fixture
 * loads this very program as the add-in, and the tests compare the host's registrations, names,
 * error boxes and lent results afterwards. Failures come from an intercept on the callbacks, a
 * planned fault or a rival window, and must leave the host in a known state. The tests at the end
 * need no host, for they give the registration checks their inputs directly.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "addin/exports/registration.hpp"
#include "addin/lifecycle/main_thread.hpp"
#include "addin/xl/xl_value.hpp"
#include "host/excel.hpp"
#include "host/hosting/faults.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {

extern const WorksheetFunction vj_date_advance;

namespace {

using Texts = std::vector<std::string>;
using host::Callbacks;

class Loading : public testing::Test {
protected:
    // Unloading comes first, so that whatever the host objects to during the unload is among the
    // violations taken here.
    ~Loading() override {
        excel.unload();
        EXPECT_EQ(host::take_violations(), Texts{});
    }

    int open() { return excel.open_addin(host::Library::this_program()); }

    const std::vector<host::Registration>& registrations() { return excel.functions().registrations(); }

    // Opens the add-in itself and wants exactly one error box, so a test can use this only before
    // any other box has appeared. The ASSERT ends the helper early when there is none, which keeps
    // the indexing below it in range. A failed load must leave no registration, name, lent result
    // or main-thread state, and closing must still answer 1.
    void expect_load_failure(const std::string& reason) {
        EXPECT_EQ(open(), 0);
        ASSERT_EQ(excel.desktop().error_boxes.size(), 1u);
        EXPECT_EQ(excel.desktop().error_boxes[0].caption, "Dravik registration error");
        EXPECT_EQ(excel.desktop().error_boxes[0].text, "Dravik could not load.\n\n" + reason);
        EXPECT_TRUE(registrations().empty() && excel.functions().names().empty());
        EXPECT_EQ(excel.callbacks().lent_count(), 0u);
        EXPECT_EQ(MainThread::current(), nullptr);
        EXPECT_EQ(excel.close_addin(), 1);
    }

    host::Excel excel;
};

TEST_F(Loading, RegistersEveryFunctionInTheOrderOfTheirNames) {
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(registrations().size(), inventory().size());
    EXPECT_TRUE(std::ranges::is_sorted(registrations(), {}, &host::Registration::name));

    // Flattens each registration to procedure, type text, argument names, category and help at
    // places 0 to 4, with the argument helps after them. That is why at(1) below reads the type
    // text.
    std::map<std::string, Texts> registered;
    for (const host::Registration& each : registrations()) {
        registered[each.name] = {each.procedure, each.type_text, each.argument_names, each.category, each.help};
        std::ranges::copy(each.argument_helps, std::back_inserter(registered[each.name]));
    }
    // The type text has one Q for the result and one for each argument: three arguments give QQQQ,
    // none gives Q. The $ marks a function that Excel may call on several threads, which VJ.HELP
    // lacks.
    EXPECT_EQ(registered["VJ.DATE.ADVANCE"], (Texts{"xl_vj_date_advance", "QQQQ$", "date,length,unit", "Dravik - Time",
                                                    "Advances an ISO date by a number of Days, Weeks, Months, or Years",
                                                    "ISO date text in YYYY-MM-DD format", "Whole-number tenor length",
                                                    "Tenor unit: Days, Weeks, Months, or Years"}));
    EXPECT_EQ(registered["VJ.VERSION"],
              (Texts{"xl_vj_version", "Q$", "", "Dravik - System", "Returns the linked Dravik library version"}));
    EXPECT_EQ(registered["VJ.HELP"].at(1), "QQQQ");
}

TEST_F(Loading, ARefusalUnregistersTheEarlierFunctionsInReverseOrder) {
    int attempts = 0;
    Texts undone;
    excel.callbacks().intercept = [&](int function, Callbacks::Operands operands) -> std::optional<int> {
        // The count rises for registrations alone, because && stops at any other function. The
        // first two succeed and the third is refused.
        if (function == xlfRegister && ++attempts == 3) return xlretFailed;
        if (function == xlfSetName) undone.push_back(read_xl_string(*operands[0]).value());
        if (function == xlfUnregister) {
            // The intercept runs before the host acts on the call, so the registration is still
            // listed and can be found by its id.
            const auto registration = std::ranges::find(registrations(), operands[0]->val.num, &host::Registration::id);
            undone.push_back(registration->procedure);
        }
        return std::nullopt;
    };
    expect_load_failure(
        "Could not register VJ.CALENDAR.BUSINESS.DAYS.BETWEEN (xl_vj_calendar_business_days_between): "
        "Excel callback failed with code 32; result=ExcelError(15)");
    // Two functions had been registered. The later one is undone first, and for each the name goes
    // before the registration.
    EXPECT_EQ(undone, (Texts{"VJ.CALENDAR.BUSINESS.DAYS", "xl_vj_calendar_business_days", "VJ.CALENDAR.ADJUST",
                             "xl_vj_calendar_adjust"}));

    // With the refusals gone the same host can load the add-in, so the failed attempt left nothing
    // in the way.
    excel.callbacks().intercept = nullptr;
    EXPECT_EQ(open(), 1);
}

// After xlretAbort the add-in must return at once: it calls nothing but xlFree, and leaves what it registered to Excel.
TEST_F(Loading, AnAbortedRegistrationCallsNothingAfterTheAbort) {
    // Request 4 is the third registration: one callback comes before the first, and two functions
    // are registered by then. The count must still be 4 when open returns.
    const host::FaultPlan abort_third{.site = host::FaultSite::Callback, .request = 4, .code = xlretAbort};
    {
        host::FaultInjection injection(excel.callbacks(), excel.objects(), abort_third);
        EXPECT_EQ(open(), 0);
        EXPECT_EQ(injection.requests(host::FaultSite::Callback), 4u);
    }
    EXPECT_EQ(excel.desktop().error_boxes.back().text,
              "Dravik could not load.\n\nCould not register VJ.CALENDAR.BUSINESS.DAYS.BETWEEN "
              "(xl_vj_calendar_business_days_between): Excel callback failed with code 1; result=ExcelError(15)");
    EXPECT_EQ(registrations().size(), 2u);
    EXPECT_EQ(excel.callbacks().lent_count(), 0u);
    EXPECT_EQ(MainThread::current(), nullptr);
}

TEST_F(Loading, FailsWithoutItsPath) {
    excel.callbacks().intercept = [](int, Callbacks::Operands) { return xlretFailed; };
    expect_load_failure("Excel did not supply the add-in path");
}

TEST_F(Loading, FailsWithoutItsTimer) {
    // Held in a variable so that the rival still exists while the add-in tries to make its own
    // window.
    const auto rival = must(TimerWindow::create("Dravik.ObjectLifetime", std::chrono::seconds(1), [] {}));
    expect_load_failure("could not register the workbook lifecycle window");
}

TEST_F(Loading, OpeningTwiceKeepsTheStateAndClosingDropsIt) {
    must(excel.load(host::Library::this_program()));
    // A calculated formula gives the add-in a workbook entry, whose survival shows that the second
    // opening kept the state.
    must(excel.enter("A1", "VJ.FUNCTIONS()"));
    must(excel.calculate());
    const double first_id = registrations().front().id;
    // Dereferences the main-thread state, so it may be called only while the add-in is loaded.
    const auto workbook_count = [] { return MainThread::current()->workbooks.table().entries().size(); };

    ASSERT_EQ(open(), 1);
    EXPECT_EQ(registrations().size(), inventory().size());
    // An unchanged id shows that the functions were not registered a second time.
    EXPECT_EQ(registrations().front().id, first_id);
    EXPECT_EQ(workbook_count(), 1u);

    excel.unload();
    EXPECT_EQ(MainThread::current(), nullptr);

    ASSERT_EQ(open(), 1);
    EXPECT_EQ(workbook_count(), 0u);
    must(excel.enter("B1", "VJ.FUNCTIONS()"));
    must(excel.calculate());
    EXPECT_EQ(excel.value("B1"), host::Value("VJ.CALENDAR.ADJUST"));
    EXPECT_TRUE(excel.desktop().error_boxes.empty());
}

TEST(Registration, ChecksTheInventoryBeforeAskingExcel) {
    const auto verdict = [](const std::vector<InventoryEntry>& entries) {
        return error_of(RegisteredFunctionList::register_worksheet_functions(entries));
    };
    EXPECT_EQ(verdict({}), "Dravik has no worksheet exports");
    // The function has three arguments. The first entry says 2 and the second has another name, so
    // neither counts as its export: the function is missing and both exports are unexpected.
    EXPECT_EQ(verdict({{"vj_date_advance", 2, &vj_date_advance}, {"vj_other", 3, &vj_date_advance}}),
              R"(Worksheet export inventory mismatch: missing ["VJ.DATE.ADVANCE"]; )"
              R"(unexpected ["xl_vj_date_advance", "xl_vj_other"])");

    WorksheetFunction changed = vj_date_advance;
    // 253 characters, a comma and "ab" make 256, one more than the limit.
    const std::string long_name(253, 'x');
    changed.parameters = {{long_name}, {"ab"}};
    EXPECT_EQ(verdict({{"vj_date_advance", 2, &changed}}),
              "VJ.DATE.ADVANCE: argument names exceed Excel's 255-character registration limit");
    // The names are still too long here, so this answer shows that the documentation is checked
    // before their length.
    changed.errors = "";
    EXPECT_EQ(verdict({{"vj_date_advance", 2, &changed}}),
              "VJ.DATE.ADVANCE: missing worksheet result/error documentation");
}

TEST(Registration, TakesOnlyAFiniteNumberForAnId) {
    EXPECT_EQ(must(check_registration_result(0, *XlValue::integer(7).get())), 7);
    const auto verdict = [](int code, const EngineValue& answer) {
        return error_of(check_registration_result(code, *XlValue(answer).get()));
    };
    // The code is judged before the value: 12.0 would do as an id, but not with code 4.
    EXPECT_EQ(verdict(4, 12.0), "Excel callback failed with code 4; result=Number(12.0)");
    EXPECT_EQ(verdict(0, EngineValue::Error{15}), "Excel rejected registration (worksheet error 15)");
    // A blank is refused and not read as 0.
    EXPECT_EQ(verdict(0, EngineValue::Blank{}), "Excel returned a nonnumeric registration result (xltype=0x100)");
    EXPECT_EQ(verdict(0, -INFINITY), "Excel returned a non-finite registration ID: -inf");
}

}  // namespace
}  // namespace dravik::addin
